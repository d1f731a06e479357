// The serial ports the system knows (USB adapters, on-board UARTs), by the
// names the kernel gives them (ttyUSB0, ttyS0, ttyACM0). The serial layer
// opens such a name as the device of that name under /dev.
#pragma once
#include "platform/port_list.h"
#include "platform/virtual_ports.h"

#include <QString>

#include <utility>

namespace tavir {

class SystemPortList : public PortList {
public:
  // ttyClassDir is where the kernel lists its terminal devices; when it
  // cannot be read the list cannot be had at all.
  // Virtual ports found in virtualDir follow the kernel's, by full path:
  // the user's own entries, while the folder is the user's alone.
  explicit SystemPortList(QString ttyClassDir = QStringLiteral("/sys/class/tty"), QString virtualDir = virtualPortsDir())
      : ttyClassDir_(std::move(ttyClassDir)), virtualDir_(std::move(virtualDir)) {}
  bool list(QStringList* names) override;

private:
  QString ttyClassDir_;
  QString virtualDir_;
};

} // namespace tavir
