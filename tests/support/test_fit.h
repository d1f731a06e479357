// Whether a label shows its whole text, and what a status panel shows of a
// text too long for it, as the tests of the windows' look measure them.
#pragma once
#include "window/status_panel.h"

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

// A panel too narrow for the port's path it names: what it shows is the
// path's end after an ellipsis, whole within its frame, the device's name
// whole where there is room for it. "What it shows" is checked on the
// screen: the panel looks exactly like a plain label showing that text.
inline void expectShowsTheEndOfItsPath(QLabel* panel) {
  const QString path = panel->text();
  SCOPED_TRACE(panel->objectName().toStdString() + " \"" + path.toStdString() + "\"");
  auto* p = dynamic_cast<StatusPanel*>(panel);
  ASSERT_NE(p, nullptr);
  const QString shown = p->shownText();
  SCOPED_TRACE("shows \"" + shown.toStdString() + "\"");
  ASSERT_TRUE(shown.startsWith(QChar(0x2026)));
  const QString tail = shown.mid(1);
  EXPECT_TRUE(path.endsWith(tail));
  const QString device = path.section(QLatin1Char('/'), -1);
  QLabel plain(panel->parentWidget());
  plain.setFont(panel->font());
  plain.setFrameStyle(panel->frameStyle());
  plain.setAlignment(panel->alignment());
  plain.setContentsMargins(panel->contentsMargins());
  plain.setMargin(panel->margin());
  plain.setIndent(panel->indent());
  plain.setGeometry(panel->geometry());
  plain.setText(QChar(0x2026) + QLatin1Char('/') + device);
  if (roomNeeded(&plain) <= plain.contentsRect().width()) {
    EXPECT_TRUE(tail.endsWith(QLatin1Char('/') + device));
  } else {
    EXPECT_TRUE(device.endsWith(tail));
    EXPECT_GE(tail.size(), 4);
  }
  plain.setText(shown);
  EXPECT_LE(roomNeeded(&plain), plain.contentsRect().width());
  plain.show();
  EXPECT_EQ(panel->grab().toImage(), plain.grab().toImage()) << "the panel draws another text";
}

} // namespace tavir::test
