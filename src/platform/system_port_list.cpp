/*
 * Builds the port list: the kernel's serial ports by name, sorted naturally, then the user's own
 * entries in the private virtual-ports folder by full path, sorted the same way. It fails only
 * when the tty class folder cannot be read, and then the list is left empty.
 */
#include "platform/system_port_list.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

#include <algorithm>

namespace tavir {

namespace {
// ttyS2 before ttyS10: runs of digits compare as numbers. The toolkit's
// collator does this only with a full locale library behind it.
bool naturalLess(const QString& a, const QString& b) {
  int i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i].isDigit() && b[j].isDigit()) {
      int ei = i, ej = j;
      while (ei < a.size() && a[ei].isDigit()) ++ei;
      while (ej < b.size() && b[ej].isDigit()) ++ej;
      // Example: ttyS2 against ttyS10 reaches the digits at index 4 in both, takes the runs 2 and
      // 10, and since 2 < 10 ttyS2 comes first.
      const qulonglong na = a.mid(i, ei - i).toULongLong(), nb = b.mid(j, ej - j).toULongLong();
      if (na != nb) return na < nb;
      i = ei;
      j = ej;
    } else {
      if (a[i] != b[j]) return a[i] < b[j];
      ++i;
      ++j;
    }
  }
  // Once one name runs out, the one with fewer characters left sorts first; ttyS02 and ttyS2 leave
  // none each and so compare equal.
  return a.size() - i < b.size() - j;
}
} // namespace

bool SystemPortList::list(QStringList* names) {
  names->clear();
  const QFileInfo ttyClass(ttyClassDir_);
  if (!ttyClass.isDir() || !ttyClass.isReadable()) return false;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) names->append(info.portName());
  std::sort(names->begin(), names->end(), naturalLess);
  QStringList virtualPorts;
  // Entries count only in a folder nobody else can write to, and only those whose own entry
  // belongs to the user.
  if (IsPrivateFolder(virtualDir_)) {
    const QDir dir(virtualDir_);
    for (const QFileInfo& port : dir.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
      if (IsOwnEntry(port.filePath())) virtualPorts.append(port.filePath());
  }
  std::sort(virtualPorts.begin(), virtualPorts.end(), naturalLess);
  names->append(virtualPorts);
  return true;
}

} // namespace tavir
