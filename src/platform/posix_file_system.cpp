#include "platform/posix_file_system.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavir {

namespace {

QByteArray native(const QString& path) { return QFile::encodeName(path); }

bool failed(QString* reason, int error = errno) {
  if (reason) *reason = QString::fromLocal8Bit(std::strerror(error));
  return false;
}

// Writes all n bytes, through interruptions and short writes.
bool writeAll(int fd, const char* bytes, size_t n) {
  while (n > 0) {
    const ssize_t done = ::write(fd, bytes, n);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes += done;
    n -= static_cast<size_t>(done);
  }
  return true;
}

// Flushes what fd stands for and closes it. A folder's flush may be refused
// with EINVAL or ENOTSUP by a file system that keeps nothing to flush for it.
bool syncAndClose(int fd, bool folder, QString* reason) {
  if (fd < 0) return failed(reason);
  const bool synced = ::fsync(fd) == 0 || (folder && (errno == EINVAL || errno == ENOTSUP));
  const int error = errno;
  ::close(fd);
  return synced || failed(reason, error);
}

} // namespace

bool PosixFileSystem::createBeside(const QString& path, const QByteArray& bytes, QString* made, QString* reason) {
  // mkstemp makes the file owner-only from its first moment.
  QByteArray temp = native(path + QStringLiteral(".XXXXXX"));
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return failed(reason);
  bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && writeAll(fd, bytes.constData(), static_cast<size_t>(bytes.size()));
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temp.constData());
    return failed(reason, error);
  }
  if (made) *made = QFile::decodeName(temp);
  return true;
}

bool PosixFileSystem::flushFile(const QString& path, QString* reason) {
  return syncAndClose(::open(native(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC), false, reason);
}

bool PosixFileSystem::rename(const QString& from, const QString& to, Existing existing, QString* reason) {
  const QByteArray source = native(from), target = native(to);
  if (existing == Existing::Replace) return ::rename(source.constData(), target.constData()) == 0 || failed(reason);
  if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return failed(reason);
  // A file system that cannot refuse to replace (FAT on a memory stick):
  // looking first is the best it allows.
  struct stat info {};
  if (::lstat(target.constData(), &info) == 0) return failed(reason, EEXIST);
  return ::rename(source.constData(), target.constData()) == 0 || failed(reason);
}

bool PosixFileSystem::flushFolder(const QString& folder, QString* reason) {
  return syncAndClose(::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), true, reason);
}

bool PosixFileSystem::makeOwnerOnly(const QString& path, QString* reason) {
  const QByteArray at = native(path);
  struct stat info {};
  if (::lstat(at.constData(), &info) != 0) return failed(reason);
  if (S_ISLNK(info.st_mode)) return true;
  return ::chmod(at.constData(), S_IRUSR | S_IWUSR) == 0 || failed(reason);
}

bool PosixFileSystem::remove(const QString& path, QString* reason) {
  return ::unlink(native(path).constData()) == 0 || failed(reason);
}

} // namespace tavir
