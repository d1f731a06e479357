/*
 * Shows an error as a modal critical message box with only an OK button.
 */
#include "platform/qt_error_box.h"

#include "common/texts.h"

#include <QMessageBox>

namespace tavir {

void QtErrorBox::showError(const QString& message) {
  QMessageBox::critical(parent_, text::kErrorCaption, message, QMessageBox::Ok);
}

} // namespace tavir
