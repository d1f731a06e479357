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

} // namespace tavir
