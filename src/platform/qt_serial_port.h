// The serial port of the running program, over QSerialPort on the window's
// thread. A port name may be a plain name (ttyUSB0, COM-style names as the
// system lists them) or a full device path such as a pseudo-terminal.
#pragma once
#include "platform/serial_port.h"

class QSerialPort;

namespace tavir {

class QtSerialPort : public SerialPort {
public:
  explicit QtSerialPort(TimerFactory& timers);
  ~QtSerialPort() override;

protected:
  bool doOpen(QString* error) override;
  void doClose() override;
  bool doWrite(const QByteArray& bytes, QString* error) override;
  void doSetBaudRate(int baud) override;
  void doDiscardInput() override;

private:
  std::unique_ptr<QSerialPort> port_;
};

} // namespace tavir
