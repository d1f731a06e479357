// Whether a label shows its whole text, as the tests of the windows' look
// measure it.
#pragma once
#include <QFontMetrics>
#include <QLabel>
#include <gtest/gtest.h>

namespace tavir::test {

// Room a label's text takes inside the label's frame: the text itself and,
// for a framed label aligned to one side, the indent it keeps from that side.
inline int roomNeeded(const QLabel* l) {
  const QFontMetrics fm(l->font());
  int room = fm.horizontalAdvance(l->text());
  if (l->frameWidth() > 0 && (l->alignment() & (Qt::AlignLeft | Qt::AlignRight)))
    room += fm.horizontalAdvance(QLatin1Char('x')) / 2;
  return room;
}

inline void expectWhole(const QLabel* l) {
  SCOPED_TRACE(l->objectName().toStdString() + " \"" + l->text().toStdString() + "\"");
  EXPECT_LE(roomNeeded(l), l->contentsRect().width());
  EXPECT_LE(l->sizeHint().width(), l->width()); // what the label itself asks for
}

} // namespace tavir::test
