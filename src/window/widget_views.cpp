/*
 * Implements the link's exchange log over a plain text edit and its status panels over labels.
 * Because the log's colour is set through the edit palette's text colour, it applies to every line
 * at once. A label panel's tooltip holds the text only while showsWhole says the text does not
 * fit. The tooltip is refreshed on each setText and, through an event filter owned by the label,
 * on each resize.
 */
#include "window/widget_views.h"

#include "window/status_panel.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QEvent>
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
// Navy falls through to the RGB colour 0, 0, 128.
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
  // When only one block is left, the whole document is selected, so the edit ends up empty.
  if (doc->blockCount() == 1) {
    c.select(QTextCursor::Document);
  }
  c.removeSelectedText();
}

QStringList MemoLog::lines() const {
  // An empty document gives an empty list, where split would give one empty string.
  if (memo_->document()->isEmpty()) return {};
  return memo_->toPlainText().split(QLatin1Char('\n'));
}

namespace {

void hintIfCut(QLabel* label) { label->setToolTip(showsWhole(label) ? QString() : label->text()); }

// Takes the hint up again whenever the status bar gives the panel another width.
class HintOnResize : public QObject {
public:
  // Parented to the label, so it is deleted along with it.
  explicit HintOnResize(QLabel* label) : QObject(label), label_(label) { label->installEventFilter(this); }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == label_ && event->type() == QEvent::Resize) hintIfCut(label_);
    // Returns false so the label still handles its own resize.
    return false;
  }

private:
  QLabel* label_;
};

} // namespace

LabelPanels::LabelPanels(QList<QLabel*> labels) : labels_(std::move(labels)) {
  for (QLabel* label : labels_) new HintOnResize(label);
}

void LabelPanels::setPanel(int index, const QString& text) {
  // An index outside the list is ignored.
  if (index < 0 || index >= labels_.size()) return;
  labels_[index]->setText(text);
  hintIfCut(labels_[index]);
}

QString LabelPanels::panel(int index) const {
  return index >= 0 && index < labels_.size() ? labels_[index]->text() : QString();
}

} // namespace tavir
