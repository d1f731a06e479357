/*
 * Builds the boot loader's raw frames in a buffer the caller supplies. A page frame is one page of
 * the flash or EEPROM image, then its page number, then the CRC. The end frame is six zero bytes
 * and their CRC.
 */
#include "edition_v103_01/bootloader_frames.h"

#include "link/crc.h"

#include <algorithm>

namespace tavir::bootloader {

namespace {
// data, page number, CRC over both
int pageFrame(uint8_t* out, const uint8_t* data, int size, uint8_t page) {
  std::copy(data, data + size, out);
  out[size] = page;
  return AppendCrc16(out, size + 1);
}
} // namespace

int BuildFlashPageFrame(uint8_t* out, const FirmwareImage& image, uint8_t page) {
  const int size = FirmwareImage::kFlashPageSize;
  // Page p starts p page sizes into the image; with 512-byte flash pages, page 2 starts at byte
  // 1024.
  return pageFrame(out, image.FlashImage.data() + size * page, size, page);
}

int BuildEepromPageFrame(uint8_t* out, const FirmwareImage& image, uint8_t page) {
  const int size = FirmwareImage::kEepromPageSize;
  return pageFrame(out, image.EepromImage.data() + size * page, size, page);
}

int BuildEndFrame(uint8_t* out) {
  std::fill(out, out + 6, 0);
  return AppendCrc16(out, 6);
}

bool IsAck(const uint8_t* reply, int count) {
  // A reply of any other length is not an ack, even if it starts with the ack bytes.
  return count == kAckSize && std::equal(reply, reply + kAckSize, kAck);
}

} // namespace tavir::bootloader
