// An open dialog for tests.
#pragma once
#include "platform/open_file_dialog.h"

#include <QDir>
#include <QList>

namespace tavir {

// For tests: accepts the name the test chose, or cancels when there is none,
// and remembers how it was asked. A plain name counts from the dialog's
// initial folder, as a name typed into the name box does.
class FixedAnswerFileDialog : public OpenFileDialog {
public:
  std::optional<QString> execute(const OpenFileRequest& request) override {
    asked.append(request);
    if (!answer) return std::nullopt;
    return QDir(request.initialDir).filePath(*answer);
  }
  std::optional<QString> answer;
  QList<OpenFileRequest> asked;
};

} // namespace tavir
