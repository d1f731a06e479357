// The status block of edition V.1.02 (registers 0..13) in the value column
// of the two status grids, with this edition's texts, and the line of the
// panel's diagnostic message. Neither the byte count nor the device type is
// held against the reply: every row is written for every device type. A row
// whose register a short reply does not carry keeps the text it had.
#pragma once
#include "link/link_state.h"
#include "window/status_decoder.h"

#include <QString>
#include <cstdint>

namespace tavir::v102 {

void DecodeStatusV102(const ReplyView& reply, StatusGrids& grids);

QString LoopStateTextV102(uint8_t code);
// The eight switches of SA1 or SA2, switch 1 (bit 0) first.
QString SwitchString(uint8_t switches);
// The log line of a diagnostic code (register 14, low byte).
QString DiagnosticLine(uint8_t code);

// Whether a function-03 reply carries its k-th register.
inline bool Carries(const ReplyView& reply, int k) { return reply.count >= 7 + 2 * k; }

} // namespace tavir::v102
