#include "platform/qt_question_box.h"

#include <QMessageBox>

namespace tavir {

bool QtQuestionBox::askYesNo(const QString& question) {
  return QMessageBox::warning(parent_, QString(), question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
         QMessageBox::Yes;
}

} // namespace tavir
