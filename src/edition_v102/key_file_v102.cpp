#include "edition_v102/key_file_v102.h"

#include "common/texts.h"
#include "files/regular_file.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace tavir::v102 {

namespace {

QString systemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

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

KeyFile::KeyFile(QString folder, QString name) : folder_(std::move(folder)), name_(std::move(name)) {}

QString KeyFile::path() const { return QDir(folder_).filePath(name_); }

QString KeyFile::failure(const QString& reason) const { return name_ + text::kKeyFileErrorSeparator + reason; }

bool KeyFile::read(Key& key, QString* error) const {
  // A FIFO, a device or a huge file in the key's place would hang the window
  // or pass for a key: only a regular file of at most 16 bytes is taken.
  const RegularFileRead file = ReadRegularFile(QFile::encodeName(path()).toStdString(), key.size());
  if (file.outcome == RegularFileRead::Outcome::Read) {
    std::copy(file.bytes.begin(), file.bytes.end(), key.begin());
    if (file.bytes.size() == key.size()) return true;
    if (error) *error = failure(text::kReadBeyondEnd);
    return false;
  }
  if (error) *error = failure(QString::fromLocal8Bit(file.reason.c_str()));
  return false;
}

bool KeyFile::present() const {
  struct stat info {};
  return ::lstat(QFile::encodeName(path()).constData(), &info) == 0;
}

void KeyFile::remove() const { ::unlink(QFile::encodeName(path()).constData()); }

bool KeyFile::write(const Key& key, QString* error) const {
  // A new file made beside the old one and put in its place in one step: a
  // failure on the way leaves the old key whole, and the file is never, even
  // for a moment, open to others (mkstemp makes it owner-only).
  QByteArray temp = QFile::encodeName(path() + QStringLiteral(".XXXXXX"));
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    if (error) *error = failure(systemReason());
    return false;
  }
  QString why; // the first failure is the one told
  auto failed = [&] {
    if (why.isEmpty()) why = failure(systemReason());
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
