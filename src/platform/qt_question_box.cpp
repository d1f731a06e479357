#include "platform/qt_question_box.h"

#include "common/texts.h"

#include <QMessageBox>

namespace tavir {

bool QtQuestionBox::askYesNo(const QString& question) {
  // Yes is the default button, as the first button of a warning box is.
  return QMessageBox::warning(parent_, text::kWarningCaption, question, QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::Yes) == QMessageBox::Yes;
}

} // namespace tavir
