// Where virtual serial ports announce themselves. A tool that makes a port
// of its own (the simulated panel on a pseudo-terminal, say) puts a link to it
// here, and the port list shows it next to the kernel's ports, the way a
// virtual COM-port driver enters its ports in the system's list.
//
// The folder lies in the machine's shared temporary folder, where every user
// can make files. A port announced by another user would have the program
// talk to a pseudo-terminal of theirs, which answers as the panel and takes
// the frames; so only the user's own links in a folder of the user's own that
// nobody else can write to are ports.
#pragma once
#include <QDir>
#include <QString>

namespace tavir {

inline QString virtualPortsDir() { return QDir::tempPath() + QStringLiteral("/tavir-ports"); }

// True when dir is a folder (not a link to one) of the user running the
// program that neither its group nor anyone else may write to: no one else
// can put, rename or replace an entry in it.
bool IsPrivateFolder(const QString& dir);

// True when the entry itself, not what a link points to, is the user's.
bool IsOwnEntry(const QString& path);

// Makes dir and every folder missing on the way to it, for the user alone.
// On failure *error says why.
bool MakePrivateFolder(const QString& dir, QString* error = nullptr);

} // namespace tavir
