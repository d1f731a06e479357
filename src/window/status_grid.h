// The look of a status grid: 12 rows of 18 pixels and 3 columns (row number,
// title, value), 353 × 232, no headers, the number column fixed, whole rows
// selected, a vertical scroll bar and a white ground. Every cell has an item.
#pragma once
#include <QPoint>
#include <QString>

class QTableWidget;
class QWidget;

namespace tavir {

QTableWidget* makeStatusGrid(QWidget* parent, const QString& objectName, QPoint at, const int (&widths)[3]);

} // namespace tavir
