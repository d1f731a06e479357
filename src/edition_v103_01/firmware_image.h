// The firmware image file and the images the boot loader is sent. The file
// holds raw bytes despite its "*.hex" name: the 61440 flash bytes, their
// CRC-16 (low byte first), then up to 2048 EEPROM bytes. The CRC is checked
// when the file is read and goes to the panel with the image.
#pragma once
#include <QString>

#include <array>
#include <cstdint>

namespace tavir {

struct FirmwareImage {
  static constexpr int kFlashSize = 61440;
  static constexpr int kFlashPageSize = 512;
  static constexpr int kFlashPages = kFlashSize / kFlashPageSize; // 120
  static constexpr int kEepromSize = 2048;
  static constexpr int kEepromPageSize = 16;
  static constexpr int kEepromPages = kEepromSize / kEepromPageSize; // 128
  static constexpr int kMinFileSize = kFlashSize + 2;
  static constexpr int kMaxFileSize = kMinFileSize + kEepromSize;
  // The panel checks its firmware against the three copies of the CRC at the
  // end of its EEPROM, whatever the file held there.
  static constexpr int kCrcCopiesAt = kEepromSize - 6;

  std::array<uint8_t, kFlashSize> FlashImage;
  std::array<uint8_t, kEepromSize> EepromImage;
  uint16_t FirmwareCrc = 0;
  uint16_t EepromPageCount = 0; // 16-byte EEPROM pages the file fills, the last one perhaps in part

  FirmwareImage() { clear(); }
  void clear(); // every byte 0xFF, as erased memory reads
};

enum class ImageLoad {
  Loaded,
  CannotRead, // the file could not be opened or read, or is no regular file; error says why
  WrongSize,  // too short for the flash image and its CRC, or more EEPROM than the panel has
  Damaged,    // the flash bytes do not match the CRC the file carries
};

struct ImageLoadResult {
  ImageLoad outcome;
  QString error; // for CannotRead: the system's message, or that it is no regular file
};

// Reads the image file into image. On anything but Loaded the image is left
// in no particular state and must not be sent.
ImageLoadResult LoadFirmwareImage(const QString& path, FirmwareImage& image);

} // namespace tavir
