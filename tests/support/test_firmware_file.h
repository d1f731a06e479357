// A firmware image file as the technician gets it, written to a folder of its
// own, and what a boot loader must receive from it: the frames in order and
// the memory they fill. Built here from the file's layout, not with the
// program's own routines, so a slip in those shows.
#pragma once
#include "sim_panel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tavir::test {

struct FirmwareFile {
  static constexpr int kFlash = 61440;
  static constexpr int kMinSize = kFlash + 2;

  // A file of size bytes: flash bytes that differ from page to page, their
  // CRC, then size - 61442 EEPROM bytes. A short file is cut anywhere.
  explicit FirmwareFile(qsizetype size, const QString& name = QStringLiteral("firmware.hex")) {
    uint32_t x = 0x2545F491u;
    QByteArray flash(kFlash, '\0');
    for (char& b : flash) {
      x = x * 1664525u + 1013904223u;
      b = static_cast<char>(x >> 24);
    }
    const uint16_t crc = SimPanel::crc16(flash);
    bytes = flash;
    bytes.append(static_cast<char>(crc & 0xFF)).append(static_cast<char>(crc >> 8));
    for (int i = 0; bytes.size() < size; ++i) bytes.append(static_cast<char>(0x80 ^ i * 37));
    bytes.truncate(size);
    path = QDir(dir.path()).filePath(name);
    save();
  }

  // The file as a damaged copy holds it: the bytes from at replaced, its CRC
  // left as it was.
  void spoil(qsizetype at, const QByteArray& with) {
    bytes.replace(at, with.size(), with);
    save();
  }
  void save() const {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
  }

  QByteArray flash() const { return bytes.left(kFlash); }
  int eepromBytes() const { return static_cast<int>(bytes.size()) - kMinSize; }
  int eepromPages() const { return (eepromBytes() + 15) / 16; }
  // The panel's EEPROM after the transfer: the file's bytes, erased memory
  // after them, and the flash CRC three times over the last six bytes.
  QByteArray eepromAsSent() const {
    QByteArray e = bytes.mid(kMinSize).leftJustified(2048, '\xFF');
    for (int at = 2042; at < 2048; at += 2) e.replace(at, 2, bytes.mid(kFlash, 2));
    return e;
  }
  // Every frame of the transfer, in order.
  QList<QByteArray> framesAsSent() const {
    QList<QByteArray> frames;
    const QByteArray e = eepromAsSent();
    for (int p = 0; p < 120; ++p) frames << SimPanel::withCrc(flash().mid(512 * p, 512) + char(p));
    for (int p = 0; p < eepromPages(); ++p) frames << SimPanel::withCrc(e.mid(16 * p, 16) + char(p));
    frames << SimPanel::withCrc(e.mid(16 * 127, 16) + char(127));
    frames << QByteArray::fromHex("000000000000001B");
    return frames;
  }

  QTemporaryDir dir;
  QString path;
  QByteArray bytes;
};

} // namespace tavir::test
