// A port list for tests.
#pragma once
#include "platform/port_list.h"

namespace tavir {

// For tests: a list the test chooses.
class FixedPortList : public PortList {
public:
  bool list(QStringList* out) override {
    if (available) *out = names;
    return available;
  }
  bool available = true;
  QStringList names;
};

} // namespace tavir
