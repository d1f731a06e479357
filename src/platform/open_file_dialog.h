// The "open file" dialog: the program asks for one file by name. What comes
// back is whatever name the user accepted, existing or not; the caller finds
// out when it opens the file.
#pragma once
#include <QString>

#include <optional>

namespace tavir {

struct OpenFileRequest {
  QString title;
  QString fileName;    // preset in the name box
  QString filter;      // description and pattern pairs, all separated by '|': "hex файлы|*.hex"
  int filterIndex = 1; // the pair shown first, counted from 1
  QString initialDir;
};

class OpenFileDialog {
public:
  virtual ~OpenFileDialog() = default;
  // The full path of the file accepted; nothing when the user cancelled.
  virtual std::optional<QString> execute(const OpenFileRequest& request) = 0;
};

} // namespace tavir
