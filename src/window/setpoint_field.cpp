#include "window/setpoint_field.h"

#include <QLineEdit>

#include <algorithm>

namespace tavir {

SetpointField::SetpointField(QWidget* parent) : QSpinBox(parent) {
  setRange(0, kMaximum);
  lineEdit()->setMaxLength(kDigits);
  // Leaving an emptied field must not bring the previous number back: the
  // field would then show a value nobody typed, and a write would send it.
  connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) {
    if (!t.isEmpty()) return;
    emptied_ = true;
    clear();
  });
  connect(lineEdit(), &QLineEdit::textChanged, this, [this](const QString& t) {
    if (!t.isEmpty()) emptied_ = false;
  });
}

QValidator::State SetpointField::validate(QString& input, int& pos) const {
  if (input.isEmpty()) return QValidator::Intermediate;
  if (input.size() > kDigits) return QValidator::Invalid;
  for (QChar c : input)
    if (c < u'0' || c > u'9') return QValidator::Invalid;
  if (input.toInt() > kMaximum) {
    // Shown as the bound at once, so the field never shows a number other
    // than the one a write would send.
    input = QString::number(kMaximum);
    pos = std::min(pos, static_cast<int>(input.size()));
  }
  return QValidator::Acceptable;
}

} // namespace tavir
