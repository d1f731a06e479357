// The key file and the keys of the V.1.02 window, as tests look at them.
#pragma once
#include "edition_v102/encryptor_v102.h"
#include "test_v102_rig.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace tavir::test {

inline const QString kPendingKeyFile = QStringLiteral("masterkey.pending");
// The log's line after an install whose key the panel may hold unconfirmed.
inline const QString kKeyMayBeHeld = "   : ПРИБОР МОГ ПРИНЯТЬ КЛЮЧ, СОХРАНЕННЫЙ В ФАЙЛЕ masterkey.pending.";

inline QString keyFilePath(const QTemporaryDir& dir, const QString& name = QStringLiteral("masterkey.dat")) {
  return QDir(dir.path()).filePath(name);
}

// The file's bytes; empty when there is no file.
inline QByteArray keyFileBytes(const QTemporaryDir& dir, const QString& name = QStringLiteral("masterkey.dat")) {
  QFile f(keyFilePath(dir, name));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void putKeyFile(const QTemporaryDir& dir, const QByteArray& bytes, mode_t mode = 0600) {
  QFile f(keyFilePath(dir));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
  f.close();
  ::chmod(QFile::encodeName(keyFilePath(dir)).constData(), mode);
}

// The permission bits of the file (0600: its owner alone reads and writes it).
inline mode_t keyFileMode(const QTemporaryDir& dir, const QString& name = QStringLiteral("masterkey.dat")) {
  struct stat st {};
  if (::stat(QFile::encodeName(keyFilePath(dir, name)).constData(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

template <size_t N> QByteArray bytesOf(const std::array<uint8_t, N>& a) {
  return QByteArray(reinterpret_cast<const char*>(a.data()), static_cast<int>(N));
}

// Sends what send sends with the simulated panel silent, and replies to it
// with these bytes 5 ms later.
inline void sendAndReply(V102Rig& rig, const std::function<void()>& send, const QByteArray& reply) {
  const SimPanel::Fault was = rig.sim.fault;
  rig.sim.fault = SimPanel::Fault::Silent;
  send();
  rig.sim.fault = was;
  rig.clock.callAfter(5, [&rig, reply] { rig.port.deliver(reply); });
}

} // namespace tavir::test
