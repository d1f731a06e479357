// The file operations through which a key is put on disk to stay: a new file
// made beside its place, flushed, moved into place in one step, and its
// folder flushed, so that a power cut cannot leave a key the panel holds on
// no file. Each step is its own call, so tests can watch which flushes are
// made and in what order.
#pragma once
#include <QByteArray>
#include <QString>

namespace tavir {

class FileSystem {
public:
  enum class Existing { Replace, Keep };

  virtual ~FileSystem() = default;
  // Makes a new file beside path, its name path's and a suffix of its own,
  // readable and writable by its owner only, and holding bytes; *made is its
  // path. Nothing of it need be on the disk yet.
  virtual bool createBeside(const QString& path, const QByteArray& bytes, QString* made, QString* reason) = 0;
  // What was written to the file is on the disk.
  virtual bool flushFile(const QString& path, QString* reason) = 0;
  // from takes the name to in one step; with Keep, fails when something
  // already stands there.
  virtual bool rename(const QString& from, const QString& to, Existing existing, QString* reason) = 0;
  // Names made, changed or removed in the folder are on the disk.
  virtual bool flushFolder(const QString& folder, QString* reason) = 0;
  // Only the owner may read or change the file; a link is left as it is
  // (what it points to is not the folder's to change).
  virtual bool makeOwnerOnly(const QString& path, QString* reason) = 0;
  virtual bool remove(const QString& path, QString* reason) = 0;
};

} // namespace tavir
