// Everything the V.1.02 window shows or holds, as one list of lines, so a
// test can tell that a step changed nothing a user could see.
#pragma once
#include "test_v102_rig.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

namespace tavir::test {

// A scroll bar of a list, grid or log moves the view, not a setting.
inline bool movesAView(const QWidget* w) {
  for (const QObject* p = w->parent(); p; p = p->parent())
    if (qobject_cast<const QAbstractScrollArea*>(p)) return true;
  return false;
}

// Everything a control of the window shows or holds, in one list.
inline QStringList everythingShown(V102Rig& rig) {
  QStringList out;
  for (QWidget* w : rig.form.findChildren<QWidget*>()) {
    const QString n = w->objectName() + QLatin1Char('=');
    if (auto* b = qobject_cast<QAbstractButton*>(w))
      out << n + b->text() + (b->isChecked() ? "[x]" : "[ ]");
    else if (auto* l = qobject_cast<QLineEdit*>(w))
      out << n + l->text();
    else if (auto* c = qobject_cast<QComboBox*>(w))
      out << n + c->currentText();
    else if (auto* t = qobject_cast<QTabWidget*>(w))
      out << n + QString::number(t->currentIndex());
    else if (auto* label = qobject_cast<QLabel*>(w))
      out << n + label->text();
    else if (auto* s = qobject_cast<QAbstractSlider*>(w); s && !movesAView(s))
      out << n + QString::number(s->value());
    else if (auto* g = qobject_cast<QTableWidget*>(w))
      for (int r = 0; r < g->rowCount(); ++r) out << n + g->item(r, 2)->text();
  }
  out << QStringLiteral("address %1, speed %2").arg(rig.form.state().DeviceAddress).arg(rig.form.state().BaudCode);
  return out;
}

// What differs between two lists of everything shown.
inline QStringList changes(const QStringList& before, const QStringList& after) {
  QStringList out;
  for (int i = 0; i < std::max(before.size(), after.size()); ++i)
    if (before.value(i) != after.value(i)) out << before.value(i) + " -> " + after.value(i);
  return out;
}

} // namespace tavir::test
