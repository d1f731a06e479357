/*
 * Computes the MODBUS CRC-16 bit by bit. The link uses it to seal outgoing frames and to check
 * incoming ones, with the CRC's low byte first in both.
 */
#include "link/crc.h"

namespace tavir {

uint16_t Crc16Modbus(const uint8_t* data, uint16_t count) {
  uint16_t crc = 0xFFFF;
  for (uint16_t i = 0; i < count; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) {
      const bool out = crc & 1;
      crc >>= 1;
      if (out) crc ^= 0xA001;
    }
  }
  return crc;
}

// The frame needs room for count + 2 bytes.
int AppendCrc16(uint8_t* frame, int count) {
  const uint16_t crc = Crc16Modbus(frame, static_cast<uint16_t>(count));
  frame[count] = static_cast<uint8_t>(crc);
  frame[count + 1] = static_cast<uint8_t>(crc >> 8);
  return count + 2;
}

bool CrcMatches(const uint8_t* frame, int count) {
  if (count < 2) return false;
  const int n = count - 2;
  // For example, a two-byte frame gives n = 0 and is compared against 0xFFFF, so only FF FF
  // passes.
  return Crc16Modbus(frame, static_cast<uint16_t>(n)) == static_cast<uint16_t>(frame[n] | frame[n + 1] << 8);
}

} // namespace tavir
