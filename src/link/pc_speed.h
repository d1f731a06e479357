// The PC side's line speed: the port runs at it and status panel 1 names it.
#pragma once
#include "common/texts.h"
#include "link/link_views.h"
#include "platform/serial_port.h"

#include <cstdint>

namespace tavir {

// code is the speed index (0 = 1200 baud, 3 = 9600, 7 = 57600).
inline void ApplyPcSpeed(StatusPanels& panels, SerialPort& port, uint8_t code) {
  panels.setPanel(1, text::kBaudRatePrefix + text::speedText(code));
  port.setBaudRate(text::speedOf(code));
}

} // namespace tavir
