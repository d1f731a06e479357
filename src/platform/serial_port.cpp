/*
 * Turns bytes as they arrive into reads. In Chunks delivery each arrival is appended to completed_
 * and announced at once. Otherwise bytes gather in pending_ and leave in reads of readLimit bytes,
 * and any remainder leaves when the silence timer fires with no new byte for
 * kReadIntervalTimeoutMs. onRxChar signals a completed read, which read then hands out.
 */
#include "platform/serial_port.h"

#include <algorithm>
#include <cstring>

namespace tavir {

SerialPort::SerialPort(TimerFactory& timers)
    : silence_(timers.createTimer("ComPort1Silence", kReadIntervalTimeoutMs)) {
  silence_->setOnTimer([this] {
    silence_->setEnabled(false);
    // At most readLimit leftover bytes become one read; if some still remain, the timer is armed
    // again for them.
    if (!pending_.isEmpty()) completeRead(std::min(readLimit(), static_cast<int>(pending_.size())));
    if (open_ && !pending_.isEmpty()) silence_->setEnabled(true);
  });
}

SerialPort::~SerialPort() = default;

void SerialPort::setPortName(const QString& name) {
  if (name == portName_) return;
  const bool wasOpen = open_;
  // A port open under the old name is reopened under the new one; a failed reopen leaves it
  // closed.
  if (wasOpen) close();
  portName_ = name;
  if (wasOpen) open();
}

void SerialPort::setBaudRate(int baud) {
  baudRate_ = baud;
  if (open_) doSetBaudRate(baud);
}

bool SerialPort::open(QString* error) {
  if (open_) return true;
  QString why;
  if (!doOpen(&why)) {
    if (error) *error = why;
    return false;
  }
  open_ = true;
  pending_.clear();
  completed_.clear();
  return true;
}

void SerialPort::close() {
  if (!open_) return;
  doClose();
  open_ = false;
  silence_->setEnabled(false);
  pending_.clear();
  completed_.clear();
}

bool SerialPort::write(const uint8_t* data, int count, QString* error) {
  if (!open_) {
    if (error) *error = QStringLiteral("port not open");
    return false;
  }
  return doWrite(QByteArray(reinterpret_cast<const char*>(data), count), error);
}

void SerialPort::discardInput() {
  if (!open_) return;
  silence_->setEnabled(false);
  pending_.clear();
  completed_.clear();
  doDiscardInput();
}

int SerialPort::read(uint8_t* buffer, int max) {
  const int n = std::min<int>(max, static_cast<int>(completed_.size()));
  if (n > 0) std::memcpy(buffer, completed_.constData(), static_cast<size_t>(n));
  // Chunks mode keeps unread bytes for the next call; otherwise one read is taken whole and what
  // did not fit in max is dropped.
  if (delivery_ == Delivery::Chunks)
    completed_.remove(0, n);
  else
    completed_.clear();
  return n;
}

void SerialPort::bytesArrived(const QByteArray& bytes) {
  if (!open_ || bytes.isEmpty()) return; // a closed port hears nothing
  if (delivery_ == Delivery::Chunks) {
    completed_.append(bytes);
    if (onRxChar) onRxChar();
    return;
  }
  pending_.append(bytes);
  // Bytes enough for a whole read complete it at once, as often as they do;
  // what is left waits for more bytes or for the line to fall silent.
  while (open_ && pending_.size() >= readLimit()) completeRead(readLimit());
  if (open_ && !pending_.isEmpty()) {
    silence_->setEnabled(false); // every byte starts the silence over
    silence_->setEnabled(true);
  }
}

// Clamped to at least 1, so each pass of the loop in bytesArrived removes bytes.
int SerialPort::readLimit() const { return std::max(1, readLimit_ ? readLimit_() : 1); }

void SerialPort::completeRead(int count) {
  silence_->setEnabled(false);
  // Assigned, not appended: an earlier read not yet taken is replaced.
  completed_ = pending_.left(count);
  pending_.remove(0, count);
  if (onRxChar) onRxChar();
}

} // namespace tavir
