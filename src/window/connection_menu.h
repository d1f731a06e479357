// The "Connection" menu every window opens with: "Port", whose items the
// port list fills, and "BaudRate" with one item per PC line speed.
#pragma once
#include "window/pc_speed_menu.h"

class QMenu;
class QMenuBar;

namespace tavir {

struct ConnectionMenu {
  QMenu* connection = nullptr; // CustomItem1
  QMenu* port = nullptr;       // PORT1
  QMenu* baudRate = nullptr;   // CustomItem3
  PcSpeedMenu* speeds = nullptr;
};

// The menu at the bar's next place, with the first `speeds` line speeds.
ConnectionMenu addConnectionMenu(QMenuBar& bar, int speeds);

} // namespace tavir
