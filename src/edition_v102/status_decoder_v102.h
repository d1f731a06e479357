// The status block of edition V.1.02 (registers 0..13) in the value column
// of the two status grids, with this edition's texts, and the line of the
// panel's diagnostic message. The device type is not held against the reply:
// every row is written for every device type.
#pragma once
#include "common/register_map.h"
#include "link/link_state.h"
#include "window/status_decoder.h"

#include <QString>
#include <cstdint>

namespace tavir::v102 {

// Registers 0 .. 12 of the 14 the status read asks for: a reply must carry
// them all to be shown (the reply decoder holds back a shorter one).
inline constexpr int kStatusRegistersDecoded = reg::kLoopSwitches + 1;

void DecodeStatusV102(const ReplyView& reply, StatusGrids& grids);

QString LoopStateTextV102(uint8_t code);
// The eight switches of SA1 or SA2, switch 1 (bit 0) first.
QString SwitchString(uint8_t switches);
// The log line of a diagnostic code (register 14, low byte).
QString DiagnosticLine(uint8_t code);

} // namespace tavir::v102
