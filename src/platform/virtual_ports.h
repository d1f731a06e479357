// Where virtual serial ports announce themselves. A tool that makes a port
// of its own (the simulated panel on a pseudo-terminal, say) puts a link to it
// here, and the port list shows it next to the kernel's ports, the way a
// virtual COM-port driver enters its ports in the system's list.
#pragma once
#include <QDir>
#include <QString>

namespace tavir {

inline QString virtualPortsDir() { return QDir::tempPath() + QStringLiteral("/tavir-ports"); }

} // namespace tavir
