// The panel a request is aimed at: the port it goes out of and the address
// it carries. A request that waited for the line goes only where it was
// aimed when it was clicked.
#pragma once
#include "common/texts.h"

#include <QString>
#include <cstdint>

namespace tavir {

struct Aim {
  QString port;
  uint8_t address = 0;
  friend bool operator==(const Aim&, const Aim&) = default;
};

// How the panel in use now differs from the one aimed at, as the log tells
// it; empty while they agree.
inline QString aimChange(const Aim& was, const Aim& now) {
  if (now.port != was.port) return text::kNotSentPortChanged;
  if (now.address != was.address) return text::kNotSentAddressChanged;
  return {};
}

} // namespace tavir
