/*
 * Checks and makes the folder where virtual ports are announced, judging ownership and permissions
 * with lstat so a symbolic link is judged as itself and not as its target.
 */
#include "platform/virtual_ports.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tavir {

bool IsPrivateFolder(const QString& dir) {
  struct stat info {};
  if (::lstat(QFile::encodeName(dir).constData(), &info) != 0) return false;
  // Write permission for group or others fails the check even when the user owns the folder.
  return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool IsOwnEntry(const QString& path) {
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && info.st_uid == ::geteuid();
}

bool MakePrivateFolder(const QString& dir, QString* error) {
  const QString path = QDir::cleanPath(QDir(dir).absolutePath());
  // Each folder on the way, from the top down; those already there are left as they are.
  for (qsizetype at = path.indexOf(QLatin1Char('/'), 1);; at = path.indexOf(QLatin1Char('/'), at + 1)) {
    const QString step = at < 0 ? path : path.left(at);
    if (::mkdir(QFile::encodeName(step).constData(), 0700) != 0 && errno != EEXIST) {
      if (error) *error = step + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
      return false;
    }
    if (at < 0) break;
  }
  // mkdir also reports EEXIST when a file has that name, so the path is checked to be a folder.
  if (!QFileInfo(path).isDir()) {
    if (error) *error = path + QStringLiteral(": not a folder");
    return false;
  }
  return true;
}

} // namespace tavir
