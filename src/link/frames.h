// MODBUS-RTU request frames, the log's view of them, and the check that a
// reply answers its request. Plain routines over byte buffers, so an engine
// with buffers of its own builds and checks frames the same way.
#pragma once
#include "link/link_state.h"
#include "link/link_views.h"

#include <QString>
#include <cstdint>

namespace tavir {

inline constexpr int kRequestFrameSize = 8;

// Address, function, two 16-bit fields high byte first, CRC low byte first.
void BuildRequestFrame(uint8_t* out, uint8_t address, uint8_t function, uint16_t a, uint16_t b);

// "TX : " and every byte as two hex digits followed by a blank.
QString TxLogLine(const uint8_t* bytes, int count);

// Replaces the log's last line (the "RX :" the sender wrote) by the received
// bytes in rows of 33.
void DumpReceivedFrame(ExchangeLog& log, const uint8_t* bytes, int count);

// True when a reply whose CRC has been found good answers the request as a
// MODBUS master holds it: from the address asked, with the function asked or
// its exception form, of a length that fits, and for a write the echo of the
// register and value sent.
bool ReplyAnswers(const SentRequest& request, const uint8_t* reply, int count);

} // namespace tavir
