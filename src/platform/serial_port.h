// The serial port as the link uses it: one port, 8N1, no flow control, DTR and
// RTS off. Reception follows one of two rules. By default, the one the V1.03
// link is built on: one read asks for up to N bytes and completes when N bytes
// have come or the line has been silent for 150 ms; the receive event is
// raised when a read has completed. In chunk delivery the event is raised for
// every chunk as it comes off the line, and the receiver judges for itself
// where a reply ends.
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

  enum class Delivery { CompletedReads, Chunks };

  explicit SerialPort(TimerFactory& timers);
  virtual ~SerialPort();

  void setDelivery(Delivery delivery) { delivery_ = delivery; }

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
  // Raised once per completed read, or per chunk in chunk delivery; the
  // handler takes the bytes with read().
  std::function<void()> onRxChar;
  // Completed reads: takes up to max bytes of the completed read, and the
  // rest of it is gone. Chunks: takes up to max of the bytes received and not
  // yet taken; the rest waits for the next read. Returns how many.
  int read(uint8_t* buffer, int max);
  // Bytes a read would take now.
  int available() const { return static_cast<int>(completed_.size()); }

  // Drops every byte received and not yet taken, the system's buffers included.
  void discardInput();

protected:
  virtual bool doOpen(QString* error) = 0;
  virtual void doClose() = 0;
  virtual bool doWrite(const QByteArray& bytes, QString* error) = 0;
  virtual void doSetBaudRate(int baud) = 0;
  // Drops what the system holds for the port and has not yet handed over.
  virtual void doDiscardInput() {}
  // The implementation hands every byte that came off the line to this.
  void bytesArrived(const QByteArray& bytes);

private:
  int readLimit() const;
  void completeRead(int count);
  QString portName_ = QStringLiteral("COM1");
  int baudRate_ = 9600;
  bool open_ = false;
  Delivery delivery_ = Delivery::CompletedReads;
  std::function<int()> readLimit_;
  QByteArray pending_;   // bytes of the read in progress
  QByteArray completed_; // bytes of the last completed read, not yet taken
  std::unique_ptr<Timer> silence_;
};

} // namespace tavir
