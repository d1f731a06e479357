// The serial ports the system knows (USB adapters, on-board UARTs).
#pragma once
#include "platform/port_list.h"

namespace tavir {

class SystemPortList : public PortList {
public:
  bool list(QStringList* names) override;
};

} // namespace tavir
