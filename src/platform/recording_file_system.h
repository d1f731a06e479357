// A file system for tests.
#pragma once
#include "platform/posix_file_system.h"

#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <cstring>
#include <functional>

namespace tavir {

// For tests: does what the program's file system does, and tells onStep each
// step as it is taken: "create masterkey.pending.new", "flush
// masterkey.pending.new", "rename masterkey.pending.new -> masterkey.pending",
// "flush folder", "owner-only masterkey.dat", "remove masterkey.pending". A
// file made beside another goes by the other's name and ".new". A step for
// which fails says true is told, not done, and fails as a failing disk would.
class RecordingFileSystem : public FileSystem {
public:
  std::function<void(const QString& step)> onStep;
  std::function<bool(const QString& step)> fails;

  bool createBeside(const QString& path, const QByteArray& bytes, QString* made, QString* reason) override {
    if (!take(QStringLiteral("create ") + nameOf(path) + QStringLiteral(".new"), reason)) return false;
    if (!real_.createBeside(path, bytes, made, reason)) return false;
    made_.insert(*made, nameOf(path) + QStringLiteral(".new"));
    return true;
  }
  bool flushFile(const QString& path, QString* reason) override {
    return take(QStringLiteral("flush ") + nameOf(path), reason) && real_.flushFile(path, reason);
  }
  bool rename(const QString& from, const QString& to, Existing existing, QString* reason) override {
    return take(QStringLiteral("rename ") + nameOf(from) + QStringLiteral(" -> ") + nameOf(to), reason) &&
           real_.rename(from, to, existing, reason);
  }
  bool flushFolder(const QString& folder, QString* reason) override {
    return take(QStringLiteral("flush folder"), reason) && real_.flushFolder(folder, reason);
  }
  bool makeOwnerOnly(const QString& path, QString* reason) override {
    return take(QStringLiteral("owner-only ") + nameOf(path), reason) && real_.makeOwnerOnly(path, reason);
  }
  bool remove(const QString& path, QString* reason) override {
    return take(QStringLiteral("remove ") + nameOf(path), reason) && real_.remove(path, reason);
  }

private:
  QString nameOf(const QString& path) const { return made_.value(path, QFileInfo(path).fileName()); }
  bool take(const QString& step, QString* reason) {
    if (onStep) onStep(step);
    if (!fails || !fails(step)) return true;
    if (reason) *reason = QString::fromLocal8Bit(std::strerror(EIO));
    return false;
  }

  PosixFileSystem real_;
  QHash<QString, QString> made_; // path of each file made beside another: its name in the steps
};

} // namespace tavir
