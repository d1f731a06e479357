#include "edition_v103_01/firmware_image.h"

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
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {ImageLoad::CannotRead, file.errorString()};
  const qint64 size = file.size();
  // A file with more EEPROM than the panel holds would have to be cut, and a
  // panel must never get part of an image: it is refused like a short one.
  if (size < FirmwareImage::kMinFileSize || size > FirmwareImage::kMaxFileSize) return {ImageLoad::WrongSize, {}};
  const QByteArray bytes = file.readAll();
  if (bytes.size() != size) return {ImageLoad::CannotRead, file.errorString()};

  const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
  std::memcpy(image.FlashImage.data(), data, FirmwareImage::kFlashSize);
  image.FirmwareCrc = static_cast<uint16_t>(data[FirmwareImage::kFlashSize] | data[FirmwareImage::kFlashSize + 1] << 8);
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
