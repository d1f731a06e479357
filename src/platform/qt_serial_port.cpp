#include "platform/qt_serial_port.h"

#include <QSerialPort>

namespace tavir {

QtSerialPort::QtSerialPort(TimerFactory& timers) : SerialPort(timers), port_(std::make_unique<QSerialPort>()) {
  QObject::connect(port_.get(), &QSerialPort::readyRead, [this] { bytesArrived(port_->readAll()); });
  QObject::connect(port_.get(), &QSerialPort::errorOccurred, [this](QSerialPort::SerialPortError e) {
    // An adapter pulled out mid-exchange: drop the handle so the next request
    // reopens it and reports the failure in the log, instead of writing into a void.
    if (e == QSerialPort::ResourceError && isOpen()) close();
  });
}

QtSerialPort::~QtSerialPort() { close(); }

bool QtSerialPort::doOpen(QString* error) {
  port_->setPortName(portName());
  if (!port_->open(QIODevice::ReadWrite)) {
    if (error) *error = port_->errorString();
    return false;
  }
  port_->setBaudRate(baudRate());
  port_->setDataBits(QSerialPort::Data8);
  port_->setParity(QSerialPort::NoParity);
  port_->setStopBits(QSerialPort::OneStop);
  port_->setFlowControl(QSerialPort::NoFlowControl);
  // A pseudo-terminal has no modem lines; failing to drop them is no reason to refuse the port.
  port_->setDataTerminalReady(false);
  port_->setRequestToSend(false);
  port_->clearError();
  port_->clear();
  return true;
}

void QtSerialPort::doClose() { port_->close(); }

bool QtSerialPort::doWrite(const QByteArray& bytes, QString* error) {
  if (port_->write(bytes) != bytes.size()) {
    if (error) *error = port_->errorString();
    return false;
  }
  // Out now, not on the next pass of the event loop: the reply wait that
  // starts when this returns is measured from the frame on the line.
  port_->flush();
  return true;
}

void QtSerialPort::doSetBaudRate(int baud) { port_->setBaudRate(baud); }

void QtSerialPort::doDiscardInput() {
  // Bytes already in Qt's buffer or the driver's would otherwise come up
  // with the next readyRead, as if they had just arrived.
  port_->clear(QSerialPort::Input);
}

} // namespace tavir
