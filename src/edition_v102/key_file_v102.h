// A file holding one decoder key, 16 raw bytes in key order with nothing
// around them: "masterkey.dat", the key the panel is known to hold, and the
// pending-key file beside it, the key of an install the panel has not yet
// confirmed. Both live in one folder: the current folder in the program, a
// temporary one in tests. They hold secrets, so only their owner may read or
// change them.
#pragma once
#include <QString>

#include <array>
#include <cstdint>

namespace tavir::v102 {

class KeyFile {
public:
  using Key = std::array<uint8_t, 16>;

  KeyFile(QString folder, QString name);
  QString path() const;
  const QString& name() const { return name_; }

  // Reads the 16 key bytes; only a regular file is read, and never past what
  // a key file holds. On failure *error says why, and key holds the bytes of
  // a file too short, or is left alone.
  bool read(Key& key, QString* error) const;
  // Replaces the file with key in one step, readable by its owner only. On
  // failure *error says why and the file keeps what it had.
  bool write(const Key& key, QString* error) const;
  // Whether anything stands at the file's place, a link to nowhere included.
  bool present() const;
  void remove() const;

private:
  QString failure(const QString& reason) const;

  QString folder_;
  QString name_;
};

} // namespace tavir::v102
