/*
 * Adds the Connection menu, with its Port and BaudRate submenus, to the bar; PcSpeedMenu builds
 * the speed items inside BaudRate.
 */
#include "window/connection_menu.h"

#include "common/texts.h"
#include "window/control_names.h"

#include <QMenu>
#include <QMenuBar>

namespace tavir {

ConnectionMenu addConnectionMenu(QMenuBar& bar, int speeds) {
  ConnectionMenu m;
  m.connection = bar.addMenu(text::kMenuConnection);
  m.connection->setObjectName(name::kConnectionMenu);
  m.port = m.connection->addMenu(text::kMenuPort);
  m.port->setObjectName(QStringLiteral("PORT1"));
  m.baudRate = m.connection->addMenu(text::kMenuBaudRate);
  m.baudRate->setObjectName(QStringLiteral("CustomItem3"));
  m.speeds = new PcSpeedMenu(*m.baudRate, speeds);
  return m;
}

} // namespace tavir
