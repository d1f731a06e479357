// The panel's boot-loader protocol: raw frames, not MODBUS (no address, no
// function code), each closed by a CRC-16 low byte first and answered by a
// two-byte acknowledgement.
#pragma once
#include "edition_v103_01/firmware_image.h"

#include <cstdint>

namespace tavir::bootloader {

inline constexpr uint8_t kAck[2] = {0x07, 0xA5};
inline constexpr uint8_t kAckSize = sizeof kAck;

// A page of data, its page number, its CRC.
inline constexpr int kFlashFrameSize = FirmwareImage::kFlashPageSize + 3;   // 515
inline constexpr int kEepromFrameSize = FirmwareImage::kEepromPageSize + 3; // 19
// Six zero bytes and their CRC: 00 00 00 00 00 00 00 1B.
inline constexpr int kEndFrameSize = 8;
inline constexpr int kLargestFrame = kFlashFrameSize;

// Fixed waits: the panel's line speed and the extra-wait box do not change them.
inline constexpr int kFlashReplyWaitMs = 1000; // a flash page takes the boot loader a while to write
inline constexpr int kEepromReplyWaitMs = 500;
inline constexpr int kEndReplyWaitMs = 1000;

// The boot loader takes its pages at this speed only.
inline constexpr int kLineSpeed = 19200;

// How long a frame of this many bytes takes on that line, ten bits a byte,
// rounded up: written in one go, it is whole at the far end only this long
// after the write.
constexpr int LineTimeMs(int bytes) { return (bytes * 10 * 1000 + kLineSpeed - 1) / kLineSpeed; }

// The EEPROM page that closes every transfer: it carries the CRC copies.
inline constexpr uint8_t kClosingEepromPage = FirmwareImage::kEepromPages - 1;

// Each builds its frame in out (room for kLargestFrame bytes) and returns its size.
int BuildFlashPageFrame(uint8_t* out, const FirmwareImage& image, uint8_t page);
int BuildEepromPageFrame(uint8_t* out, const FirmwareImage& image, uint8_t page);
int BuildEndFrame(uint8_t* out);

bool IsAck(const uint8_t* reply, int count);

} // namespace tavir::bootloader
