// The file system of the running program, on POSIX calls.
#pragma once
#include "platform/file_system.h"

namespace tavir {

class PosixFileSystem : public FileSystem {
public:
  bool createBeside(const QString& path, const QByteArray& bytes, QString* made, QString* reason) override;
  bool flushFile(const QString& path, QString* reason) override;
  bool rename(const QString& from, const QString& to, Existing existing, QString* reason) override;
  bool flushFolder(const QString& folder, QString* reason) override;
  bool makeOwnerOnly(const QString& path, QString* reason) override;
  bool remove(const QString& path, QString* reason) override;
};

} // namespace tavir
