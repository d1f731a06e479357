// The serial port as the link uses it: one port, 8N1, no flow control, DTR and
// RTS off. Reception follows the rule the link is built on: one read asks for
// up to N bytes and completes when N bytes have come or the line has been
// silent for 150 ms; the receive event is raised when a read has completed.
#pragma once
#include "platform/timer.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace tavir {

class SerialPort {
public:
  static constexpr int kReadIntervalTimeoutMs = 150;

  explicit SerialPort(TimerFactory& timers);
  virtual ~SerialPort();

  void setPortName(const QString& name); // an open port is reopened under the new name
  QString portName() const { return portName_; }
  void setBaudRate(int baud);            // an open port takes the new speed at once
  int baudRate() const { return baudRate_; }

  // Opening an open port does nothing. On failure the port stays closed and
  // *error says why.
  bool open(QString* error = nullptr);
  void close();
  bool isOpen() const { return open_; }
  bool write(const uint8_t* data, int count, QString* error = nullptr);

  // How many bytes one read asks for; asked afresh whenever bytes come in.
  void setReadLimit(std::function<int()> limit) { readLimit_ = std::move(limit); }
  // Raised once per completed read; the handler takes the bytes with read().
  std::function<void()> onRxChar;
  // Takes up to max bytes of the completed read; returns how many.
  int read(uint8_t* buffer, int max);

protected:
  virtual bool doOpen(QString* error) = 0;
  virtual void doClose() = 0;
  virtual bool doWrite(const QByteArray& bytes, QString* error) = 0;
  virtual void doSetBaudRate(int baud) = 0;
  // The implementation hands every byte that came off the line to this.
  void bytesArrived(const QByteArray& bytes);

private:
  int readLimit() const;
  void completeRead(int count);
  QString portName_ = QStringLiteral("COM1");
  int baudRate_ = 9600;
  bool open_ = false;
  std::function<int()> readLimit_;
  QByteArray pending_;   // bytes of the read in progress
  QByteArray completed_; // bytes of the last completed read, not yet taken
  std::unique_ptr<Timer> silence_;
};

} // namespace tavir
