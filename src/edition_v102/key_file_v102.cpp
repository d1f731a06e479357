#include "edition_v102/key_file_v102.h"

#include "common/texts.h"
#include "files/regular_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <sys/stat.h>

namespace tavir::v102 {

namespace {

bool standsAt(const QString& path) {
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

} // namespace

KeyFile::KeyFile(FileSystem& files, QString folder, QString name)
    : files_(files), folder_(std::move(folder)), name_(std::move(name)) {}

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

bool KeyFile::present() const { return standsAt(path()); }

void KeyFile::remove() const {
  // Brought back by a power cut, a pending-key file would stand in the way
  // of the next install.
  if (files_.remove(path(), nullptr)) files_.flushFolder(folder_, nullptr);
}

bool KeyFile::write(const Key& key, QString* error) const {
  // A new file made beside the old one, on the disk before it takes the old
  // one's place in one step: a failure or a power cut on the way leaves the
  // old key whole, and the file is never, even for a moment, open to others.
  QString reason, made;
  const QByteArray bytes(reinterpret_cast<const char*>(key.data()), static_cast<int>(key.size()));
  if (!files_.createBeside(path(), bytes, &made, &reason)) {
    if (error) *error = failure(reason);
    return false;
  }
  if (!files_.flushFile(made, &reason) || !files_.rename(made, path(), FileSystem::Existing::Replace, &reason)) {
    files_.remove(made, nullptr);
    if (error) *error = failure(reason);
    return false;
  }
  // Until the folder is flushed, a power cut may bring back what stood here before.
  if (files_.flushFolder(folder_, &reason)) return true;
  if (error) *error = failure(reason);
  return false;
}

QString KeyFile::asideName(const QDateTime& when, int nth) const {
  const QFileInfo file(name_);
  QString name = file.completeBaseName() + QLatin1Char('.') + when.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
  if (nth > 1) name += QLatin1Char('-') + QString::number(nth);
  return file.suffix().isEmpty() ? name : name + QLatin1Char('.') + file.suffix();
}

bool KeyFile::setAside(const QDateTime& when, QString* keptAs, QString* error) const {
  if (!present()) return true;
  QString aside;
  for (int nth = 1; aside.isEmpty() || standsAt(QDir(folder_).filePath(aside)); ++nth) aside = asideName(when, nth);
  QString reason;
  if (!files_.makeOwnerOnly(path(), &reason) ||
      !files_.rename(path(), QDir(folder_).filePath(aside), FileSystem::Existing::Keep, &reason)) {
    if (error) *error = failure(reason);
    return false;
  }
  if (keptAs) *keptAs = aside;
  if (files_.flushFolder(folder_, &reason)) return true;
  if (error) *error = aside + text::kKeyFileErrorSeparator + reason;
  return false;
}

} // namespace tavir::v102
