#include "window/status_panel.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

namespace tavir {

namespace {

// The indent a label keeps from the side it is aligned to: its own, or half
// an "x" when it is framed and has none set.
int indentOf(const QLabel* label) {
  if (!(label->alignment() & (Qt::AlignLeft | Qt::AlignRight))) return 0;
  if (label->indent() >= 0) return label->indent();
  return label->frameWidth() > 0 ? label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
}

} // namespace

bool showsWhole(const QLabel* label) {
  const QFontMetrics fm(label->font());
  return fm.horizontalAdvance(label->text()) + 2 * label->margin() + indentOf(label) <= label->contentsRect().width();
}

int panelWidthFor(const QLabel* panel, const QString& text) {
  const QFontMetrics fm = panel->fontMetrics();
  // The label measures its text by the rectangle it takes, which may round
  // up where the advance rounds down.
  const int textWidth = std::max(fm.horizontalAdvance(text), fm.boundingRect(QRect(), Qt::TextSingleLine, text).width());
  return textWidth + 2 * panel->frameWidth() + fm.horizontalAdvance(QLatin1Char('x'));
}

StatusPanel::StatusPanel(QWidget* parent, Qt::TextElideMode cut) : QLabel(parent), cut_(cut) {
  setTextFormat(Qt::PlainText);
}

QRect StatusPanel::textRect() const {
  QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  const int indent = indentOf(this);
  if (alignment() & Qt::AlignLeft) r.setLeft(r.left() + indent);
  if (alignment() & Qt::AlignRight) r.setRight(r.right() - indent);
  return r;
}

QString StatusPanel::shownText() const {
  if (cut_ == Qt::ElideNone || showsWhole(this)) return text();
  return fontMetrics().elidedText(text(), cut_, textRect().width());
}

void StatusPanel::paintEvent(QPaintEvent* event) {
  if (cut_ == Qt::ElideNone || showsWhole(this)) {
    QLabel::paintEvent(event);
    return;
  }
  // Drawn as the label draws its text, but what is left of it after the cut.
  QPainter painter(this);
  drawFrame(&painter);
  const int align = QStyle::visualAlignment(layoutDirection(), alignment()) |
                    (layoutDirection() == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
  style()->drawItemText(&painter, textRect(), align, palette(), isEnabled(), shownText(), foregroundRole());
}

} // namespace tavir
