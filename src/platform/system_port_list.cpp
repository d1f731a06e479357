#include "platform/system_port_list.h"

#include <QSerialPortInfo>

namespace tavir {

bool SystemPortList::list(QStringList* names) {
  names->clear();
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) names->append(info.portName());
  return true;
}

} // namespace tavir
