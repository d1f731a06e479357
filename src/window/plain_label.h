// A label that shows its text as written (no markup), at a given place.
#pragma once
#include <QLabel>
#include <QRect>
#include <QString>

namespace tavir {

inline QLabel* makePlainLabel(QWidget* parent, const QString& text, QRect at) {
  auto* l = new QLabel(text, parent);
  l->setTextFormat(Qt::PlainText);
  l->setGeometry(at);
  return l;
}

} // namespace tavir
