#include "edition_v103_01/firmware_image.h"

#include "files/regular_file.h"
#include "link/crc.h"

#include <QFile>

#include <cstring>

namespace tavir {

void FirmwareImage::clear() {
  FlashImage.fill(0xFF);
  EepromImage.fill(0xFF);
  FirmwareCrc = 0;
  EepromPageCount = 0;
}

ImageLoadResult LoadFirmwareImage(const QString& path, FirmwareImage& image) {
  image.clear();
  // Only a regular file, and no more of it than the largest image: a FIFO,
  // a device or a huge file must neither hang nor swamp the program. A file
  // with more EEPROM than the panel holds would have to be cut, and a panel
  // must never get part of an image: it is refused like a short one.
  const RegularFileRead read = ReadRegularFile(QFile::encodeName(path).toStdString(), FirmwareImage::kMaxFileSize);
  switch (read.outcome) {
  case RegularFileRead::Outcome::Read:
    break;
  case RegularFileRead::Outcome::TooLong:
    return {ImageLoad::WrongSize, {}};
  default:
    return {ImageLoad::CannotRead, QString::fromLocal8Bit(read.reason.c_str())};
  }
  const auto size = static_cast<qint64>(read.bytes.size());
  if (size < FirmwareImage::kMinFileSize) return {ImageLoad::WrongSize, {}};

  const auto* data = reinterpret_cast<const uint8_t*>(read.bytes.data());
  // The panel would run whatever it is sent: flash bytes that do not match
  // the file's own CRC (a damaged copy, a cut file padded out) never go.
  const uint16_t crc = static_cast<uint16_t>(data[FirmwareImage::kFlashSize] | data[FirmwareImage::kFlashSize + 1] << 8);
  if (Crc16Modbus(data, FirmwareImage::kFlashSize) != crc) return {ImageLoad::Damaged, {}};
  std::memcpy(image.FlashImage.data(), data, FirmwareImage::kFlashSize);
  image.FirmwareCrc = crc;
  const int eepromBytes = static_cast<int>(size) - FirmwareImage::kMinFileSize;
  std::memcpy(image.EepromImage.data(), data + FirmwareImage::kMinFileSize, static_cast<size_t>(eepromBytes));
  image.EepromPageCount =
      static_cast<uint16_t>((eepromBytes + FirmwareImage::kEepromPageSize - 1) / FirmwareImage::kEepromPageSize);
  for (int at = FirmwareImage::kCrcCopiesAt; at < FirmwareImage::kEepromSize; at += 2) {
    image.EepromImage[at] = static_cast<uint8_t>(image.FirmwareCrc);
    image.EepromImage[at + 1] = static_cast<uint8_t>(image.FirmwareCrc >> 8);
  }
  return {ImageLoad::Loaded, {}};
}

} // namespace tavir
