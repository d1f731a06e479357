#pragma once
#include <cstdint>

namespace tavir {

// CRC-16/MODBUS, bit by bit: start 0xFFFF, reflected polynomial 0xA001.
// Appended to a frame low byte first; the CRC of no bytes is 0xFFFF.
uint16_t Crc16Modbus(const uint8_t* data, uint16_t count);

// Writes the CRC of the first count bytes at frame[count] and frame[count + 1],
// low byte first; returns the frame's length with its CRC.
int AppendCrc16(uint8_t* frame, int count);

// True when the last two of count bytes are the CRC of the ones before them;
// two bytes are checked against the CRC of nothing, fewer carry no CRC.
bool CrcMatches(const uint8_t* frame, int count);

} // namespace tavir
