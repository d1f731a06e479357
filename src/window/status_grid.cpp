/*
 * Builds a status grid with fixed size and look and a QTableWidgetItem in each of its 36 cells, so
 * decoders can set cell text without creating items.
 */
#include "window/status_grid.h"

#include <QHeaderView>
#include <QTableWidget>

namespace tavir {

QTableWidget* makeStatusGrid(QWidget* parent, const QString& objectName, QPoint at, const int (&widths)[3]) {
  auto* g = new QTableWidget(12, 3, parent);
  g->setObjectName(objectName);
  g->setGeometry(at.x(), at.y(), 353, 232);
  g->horizontalHeader()->hide();
  g->verticalHeader()->hide();
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  g->setWordWrap(false);
  g->setTextElideMode(Qt::ElideNone);
  g->setStyleSheet(QStringLiteral("QTableWidget { background: white; } QTableWidget::item { padding: 0px; }"));
  // The caller's three widths set the columns; the geometry stays 353 × 232.
  for (int c = 0; c < 3; ++c) g->setColumnWidth(c, widths[c]);
  for (int r = 0; r < 12; ++r) {
    g->setRowHeight(r, 18);
    for (int c = 0; c < 3; ++c) {
      auto* item = new QTableWidgetItem;
      // Only column 0 gets the grey background.
      if (c == 0) item->setBackground(QColor(0xD4, 0xD0, 0xC8)); // the fixed column
      g->setItem(r, c, item);
    }
  }
  return g;
}

} // namespace tavir
