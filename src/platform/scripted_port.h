// A serial port for tests: it records every frame written and lets a test put
// reply bytes on the line, whole or in pieces. Reception follows the same read
// rules as the real port, timed by whatever clock the test gives it.
#pragma once
#include "platform/serial_port.h"

#include <QList>

namespace tavir {

class ScriptedPort : public SerialPort {
public:
  explicit ScriptedPort(TimerFactory& timers) : SerialPort(timers), timers_(timers) {}

  // Puts bytes on the line towards the program (lost while the port is closed).
  void deliver(const QByteArray& bytes) { bytesArrived(bytes); }

  QList<QByteArray> written;          // every frame written, in order
  QList<QString> writtenTo;           // port name at each write
  QList<int> writtenAtBaud;           // speed at each write
  QList<long long> writtenAtMs;       // clock time each frame was handed over
  int openCount = 0;
  bool failOpen = false;
  bool failWrite = false;
  std::function<void(const QByteArray&)> onWritten; // a simulated panel hooks in here

protected:
  bool doOpen(QString* error) override {
    if (failOpen) {
      if (error) *error = QStringLiteral("no such port");
      return false;
    }
    ++openCount;
    return true;
  }
  void doClose() override {}
  bool doWrite(const QByteArray& bytes, QString* error) override {
    if (failWrite) {
      if (error) *error = QStringLiteral("write failed");
      return false;
    }
    written.append(bytes);
    writtenTo.append(portName());
    writtenAtBaud.append(baudRate());
    writtenAtMs.append(timers_.nowMs());
    if (onWritten) onWritten(bytes);
    return true;
  }
  void doSetBaudRate(int) override {}

private:
  TimerFactory& timers_;
};

} // namespace tavir
