// A modal error message with an OK button, for what the user must be told
// at once and can only acknowledge.
#pragma once
#include <QString>

namespace tavir {

class ErrorBox {
public:
  virtual ~ErrorBox() = default;
  virtual void showError(const QString& message) = 0;
};

} // namespace tavir
