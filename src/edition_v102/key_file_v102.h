// A file holding one decoder key, 16 raw bytes in key order with nothing
// around them: "masterkey.dat", the key the panel is known to hold, and the
// pending-key file beside it, the key of an install the panel has not yet
// confirmed. Both live in one folder: the current folder in the program, a
// temporary one in tests. They hold secrets, so only their owner may read or
// change them. What is written is on the disk, folder entry included, before
// the write counts as done: a key is written because a panel may hold it.
#pragma once
#include "platform/file_system.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>

namespace tavir::v102 {

class KeyFile {
public:
  using Key = std::array<uint8_t, 16>;

  KeyFile(FileSystem& files, QString folder, QString name);
  QString path() const;

  // Reads the 16 key bytes; only a regular file is read, and never past what
  // a key file holds. On failure *error says why, and key holds the bytes of
  // a file too short, or is left alone.
  bool read(Key& key, QString* error) const;
  // Replaces the file with key in one step, readable by its owner only, and
  // flushes the file and its folder. On failure *error says why; the file
  // keeps what it had, or, when only the last flush failed, holds key
  // without the promise that a power cut leaves it there.
  bool write(const Key& key, QString* error) const;
  // Moves whatever stands at the file's place (a key file, or a link to one,
  // kept as it is) to a name beside it that tells when it was set aside:
  // "masterkey.2025-05-01_14-30-05.dat" for "masterkey.dat" set aside at that
  // second, "-2" and on after the seconds when that name is taken. A file is
  // made owner-only first, and the folder is flushed after the move. With
  // nothing there it does nothing. *keptAs is the new name as soon as the
  // move is done, even when the flush after it then fails.
  bool setAside(const QDateTime& when, QString* keptAs, QString* error) const;
  // Whether anything stands at the file's place, a link to nowhere included.
  bool present() const;
  void remove() const;

private:
  QString failure(const QString& reason) const;
  QString asideName(const QDateTime& when, int nth) const;

  FileSystem& files_;
  QString folder_;
  QString name_;
};

} // namespace tavir::v102
