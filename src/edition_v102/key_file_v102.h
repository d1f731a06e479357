// "masterkey.dat": the decoder key this tool installed in the panel, 16 raw
// bytes in key order with nothing around them. It lives in one folder: the
// current folder in the program, a temporary one in tests. It holds a secret,
// so only its owner may read or change it.
#pragma once
#include <QString>

#include <array>
#include <cstdint>

namespace tavir::v102 {

class KeyFile {
public:
  using Key = std::array<uint8_t, 16>;

  explicit KeyFile(QString folder);
  QString path() const;

  // Reads the 16 key bytes. On failure *error says why, and key holds the
  // bytes read before it.
  bool read(Key& key, QString* error) const;
  // Replaces the file with key, readable by its owner only. On failure *error
  // says why and the file keeps what it had.
  bool write(const Key& key, QString* error) const;

private:
  QString folder_;
};

} // namespace tavir::v102
