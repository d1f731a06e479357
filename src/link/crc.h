#pragma once
#include <cstdint>

namespace tavir {

// CRC-16/MODBUS, bit by bit: start 0xFFFF, reflected polynomial 0xA001.
// Appended to a frame low byte first; the CRC of no bytes is 0xFFFF.
uint16_t Crc16Modbus(const uint8_t* data, uint16_t count);

} // namespace tavir
