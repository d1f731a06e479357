// The list of the machine's serial ports, in the place of the system's
// registry of COM ports. It can fail to be had at all, or be empty; the port
// menu treats the two differently.
#pragma once
#include <QStringList>

namespace tavir {

class PortList {
public:
  virtual ~PortList() = default;
  // False when the list cannot be had; true with an empty list when the
  // system knows no ports.
  virtual bool list(QStringList* names) = 0;
};

} // namespace tavir
