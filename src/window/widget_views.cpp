#include "window/widget_views.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>

namespace tavir {

namespace {
QColor colorOf(LogColor c) {
  switch (c) {
  case LogColor::Red:
    return Qt::red;
  case LogColor::Blue:
    return Qt::blue;
  case LogColor::Navy:
    break;
  }
  return QColor(0, 0, 128);
}
} // namespace

void MemoLog::setColor(LogColor color) {
  color_ = color;
  QPalette p = memo_->palette();
  p.setColor(QPalette::Text, colorOf(color));
  memo_->setPalette(p);
}

void MemoLog::clear() { memo_->clear(); }

void MemoLog::add(const QString& line) { memo_->appendPlainText(line); }

void MemoLog::deleteLast() {
  auto* doc = memo_->document();
  if (doc->isEmpty()) return;
  QTextCursor c(doc->lastBlock());
  c.select(QTextCursor::BlockUnderCursor);
  if (doc->blockCount() == 1) {
    c.select(QTextCursor::Document);
  }
  c.removeSelectedText();
}

QStringList MemoLog::lines() const {
  if (memo_->document()->isEmpty()) return {};
  return memo_->toPlainText().split(QLatin1Char('\n'));
}

void LabelPanels::setPanel(int index, const QString& text) {
  if (index < 0 || index >= labels_.size()) return;
  labels_[index]->setText(text);
  labels_[index]->setToolTip(text); // a long port path does not fit its panel

}

QString LabelPanels::panel(int index) const {
  return index >= 0 && index < labels_.size() ? labels_[index]->text() : QString();
}

QObject* WidgetControls::find(const QString& name) const {
  auto it = cache_.find(name);
  if (it != cache_.end() && it.value()) return it.value();
  QObject* o = root_->findChild<QObject*>(name);
  if (o) cache_.insert(name, o);
  return o;
}

bool WidgetControls::isChecked(const QString& name) const {
  QObject* o = find(name);
  if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->isChecked();
  if (auto* a = qobject_cast<QAction*>(o)) return a->isChecked();
  if (auto* g = qobject_cast<QGroupBox*>(o)) return g->isChecked();
  return false;
}

void WidgetControls::setChecked(const QString& name, bool on) {
  QObject* o = find(name);
  if (auto* b = qobject_cast<QAbstractButton*>(o)) b->setChecked(on);
  else if (auto* a = qobject_cast<QAction*>(o)) a->setChecked(on);
}

int WidgetControls::value(const QString& name) const {
  QObject* o = find(name);
  if (auto* s = qobject_cast<QSpinBox*>(o)) return s->value();
  if (auto* p = qobject_cast<QProgressBar*>(o)) return p->value();
  if (auto* c = qobject_cast<QComboBox*>(o)) return c->currentIndex();
  return 0;
}

void WidgetControls::setValue(const QString& name, int value) {
  QObject* o = find(name);
  if (auto* s = qobject_cast<QSpinBox*>(o)) s->setValue(value);
  else if (auto* p = qobject_cast<QProgressBar*>(o)) p->setValue(value);
  else if (auto* c = qobject_cast<QComboBox*>(o)) c->setCurrentIndex(value);
}

QString WidgetControls::text(const QString& name) const {
  QObject* o = find(name);
  if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text();
  if (auto* a = qobject_cast<QAction*>(o)) return a->text();
  if (auto* l = qobject_cast<QLabel*>(o)) return l->text();
  if (auto* m = qobject_cast<QMenu*>(o)) return m->title();
  if (auto* g = qobject_cast<QGroupBox*>(o)) return g->title();
  if (auto* c = qobject_cast<QComboBox*>(o)) return c->currentText();
  return {};
}

void WidgetControls::setText(const QString& name, const QString& text) {
  QObject* o = find(name);
  if (auto* b = qobject_cast<QAbstractButton*>(o)) b->setText(text);
  else if (auto* a = qobject_cast<QAction*>(o)) a->setText(text);
  else if (auto* l = qobject_cast<QLabel*>(o)) l->setText(text);
  else if (auto* m = qobject_cast<QMenu*>(o)) m->setTitle(text);
  else if (auto* g = qobject_cast<QGroupBox*>(o)) g->setTitle(text);
}

void WidgetControls::setEnabled(const QString& name, bool on) {
  QObject* o = find(name);
  if (auto* m = qobject_cast<QMenu*>(o)) m->menuAction()->setEnabled(on);
  else if (auto* a = qobject_cast<QAction*>(o)) a->setEnabled(on);
  else if (auto* w = qobject_cast<QWidget*>(o)) w->setEnabled(on);
}

void WidgetControls::setVisible(const QString& name, bool on) {
  QObject* o = find(name);
  if (auto* a = qobject_cast<QAction*>(o)) a->setVisible(on);
  else if (auto* w = qobject_cast<QWidget*>(o)) w->setVisible(on);
}

void WidgetControls::setFocus(const QString& name) {
  if (auto* w = qobject_cast<QWidget*>(find(name))) w->setFocus();
}

void WidgetControls::setRange(const QString& name, int min, int max) {
  QObject* o = find(name);
  if (auto* s = qobject_cast<QSpinBox*>(o)) s->setRange(min, max);
  else if (auto* p = qobject_cast<QProgressBar*>(o)) p->setRange(min, max);
}

} // namespace tavir
