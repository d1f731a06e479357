// How the log names a click that was not sent after all: by what its control
// says of itself, the hint where there is one, else the caption.
#pragma once
#include <QAbstractButton>
#include <QString>

namespace tavir {

inline QString clickName(const QAbstractButton* button) {
  const QString hint = button->toolTip().trimmed();
  if (!hint.isEmpty()) return hint;
  return button->text().remove(QLatin1Char('&')).trimmed();
}

} // namespace tavir
