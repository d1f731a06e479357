// The run-time items of the "Port" submenu: one checkable item per COM port,
// each in a slot of its own, so a rebuild frees exactly what the last build
// made. The window's own code decides where the names come from and what to
// say when there are none; choosing an item and a click on it are the same
// for every window: the item is checked, becomes the port in use and is
// named in status panel 0.
#pragma once
#include "link/link_views.h"
#include "platform/serial_port.h"

#include <QObject>
#include <QString>

#include <array>

class QAction;
class QMenu;

namespace tavir {

class PortMenu : public QObject {
  Q_OBJECT
public:
  static constexpr int kSlots = 32;

  // Which item a build chooses. Captions are compared exactly; where several
  // items match, the last of them is taken.
  enum class Choice {
    InUseThenCom1ThenFirst, // the port in use if listed, else COM1, else the first
    Com1ThenFirst,          // COM1 if listed, else the first
  };

  // The items belong to owner; the menu shows them.
  PortMenu(QObject& owner, QMenu& menu, SerialPort& port, StatusPanels& panels);

  // Frees the items of the previous build.
  void clear();
  // The next item; false when all slots are taken.
  bool add(const QString& caption);
  // Chooses and applies an item; with no items nothing changes.
  void choose(Choice how);
  // A click on an item.
  void My(QAction* sender);
  int count() const;

  std::array<QAction*, kSlots> PortMenuItems{}; // slot i at position i

private:
  QObject& owner_;
  QMenu& menu_;
  SerialPort& port_;
  StatusPanels& panels_;
};

} // namespace tavir
