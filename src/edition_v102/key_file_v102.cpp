#include "edition_v102/key_file_v102.h"

#include "common/texts.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavir::v102 {

namespace {

QString failure(const QString& reason) { return text::kKeyFileName + text::kKeyFileErrorSeparator + reason; }
QString systemFailure() { return failure(QString::fromLocal8Bit(std::strerror(errno))); }

// Writes all n bytes, through interruptions and short writes.
bool writeAll(int fd, const uint8_t* bytes, size_t n) {
  while (n > 0) {
    const ssize_t done = ::write(fd, bytes, n);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes += done;
    n -= static_cast<size_t>(done);
  }
  return true;
}

} // namespace

KeyFile::KeyFile(QString folder) : folder_(std::move(folder)) {}

QString KeyFile::path() const { return QDir(folder_).filePath(text::kKeyFileName); }

bool KeyFile::read(Key& key, QString* error) const {
  const int fd = ::open(QFile::encodeName(path()).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = systemFailure();
    return false;
  }
  size_t got = 0;
  bool failed = false;
  while (got < key.size()) {
    const ssize_t n = ::read(fd, key.data() + got, key.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (error) *error = systemFailure();
      failed = true;
      break;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (!failed && got < key.size() && error) *error = failure(text::kReadBeyondEnd);
  return !failed && got == key.size();
}

bool KeyFile::write(const Key& key, QString* error) const {
  // A new file made beside the old one and put in its place in one step: a
  // failure on the way leaves the old key whole, and the file is never, even
  // for a moment, open to others (mkstemp makes it owner-only).
  QByteArray temp = QFile::encodeName(path() + QStringLiteral(".XXXXXX"));
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    if (error) *error = systemFailure();
    return false;
  }
  QString why; // the first failure is the one told
  auto failed = [&] {
    if (why.isEmpty()) why = systemFailure();
  };
  if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0 || !writeAll(fd, key.data(), key.size()) || ::fsync(fd) != 0) failed();
  if (::close(fd) != 0) failed();
  if (why.isEmpty() && ::rename(temp.constData(), QFile::encodeName(path()).constData()) != 0) failed();
  if (!why.isEmpty()) {
    ::unlink(temp.constData());
    if (error) *error = why;
    return false;
  }
  return true;
}

} // namespace tavir::v102
