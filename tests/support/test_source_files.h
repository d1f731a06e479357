// Files of the source tree itself, as a clone holds them: the README a
// newcomer follows, the .gitignore git reads.
#pragma once
#include <QFile>
#include <QString>

namespace tavir::test {

inline QString sourceFilePath(const QString& name) { return QStringLiteral(TAVIR_SOURCE_DIR "/") + name; }

// The file's text; empty when it cannot be read.
inline QString sourceFileText(const QString& name) {
  QFile f(sourceFilePath(name));
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace tavir::test
