// The "BaudRate" menu: one checkable item per PC line speed, BR_1200 and up.
// A click hands the item's speed index to the window, which decides what
// follows (the port and status panel 1, through the link or directly).
#pragma once
#include <QList>
#include <QObject>

class QAction;
class QMenu;

namespace tavir {

class PcSpeedMenu : public QObject {
  Q_OBJECT
public:
  // The first `speeds` speeds of the speed table, none checked.
  PcSpeedMenu(QMenu& menu, int speeds);

  void UncheckBaudItems();
  // This speed's item alone is checked; a speed without an item leaves none.
  void check(int code);

  QList<QAction*> items; // by speed index

signals:
  void picked(int code);
};

} // namespace tavir
