#include "common/control_names.h"
#include "common/format.h"
#include "common/texts.h"
#include "link/crc.h"
#include "link/modbus_link.h"

namespace tavir {

ModbusLink::ModbusLink(LinkState& state, TimerFactory& timers, SerialPort& port, Views views)
    : s_(state), port_(port), v_(views), timerRx_(timers.createTimer("Timer_Rx", 5)),
      timerProgramm_(timers.createTimer("Timer_Programm", 20)), timerWait_(timers.createTimer("Timer_Wait", 20)) {
  timerRx_->setOnTimer([this] { Timer_RxTimer(); });
  timerProgramm_->setOnTimer([this] { Timer_ProgrammTimer(); });
  port_.setReadLimit([this] { return static_cast<int>(s_.ExpectedReplyLength); });
  port_.onRxChar = [this] { ComPort1RxChar(); };
  installDefaultDispatch();
  installDefaultSteps();
}

ModbusLink::~ModbusLink() { port_.onRxChar = nullptr; }

bool ModbusLink::CheckReplyCrc() const {
  // A one-byte reply cannot carry a CRC; two bytes are checked against the CRC of nothing.
  if (s_.RxCount < 2) return false;
  const uint16_t n = s_.RxCount - 2;
  const uint16_t got = static_cast<uint16_t>(s_.FrameBuffer[n] | s_.FrameBuffer[n + 1] << 8);
  return Crc16Modbus(s_.FrameBuffer.data(), n) == got;
}

int ModbusLink::replyWaitMs(uint8_t baudCode) {
  switch (baudCode) {
  case 0:
    return 3000;
  case 1:
    return 1500;
  case 2:
    return 700;
  default:
    return 500;
  }
}

int ModbusLink::extraDelayMs() const { return v_.controls.isChecked(name::kDelayBox) ? 4000 : 0; }

bool ModbusLink::SendWriteRegister(uint16_t reg, uint16_t value) {
  return send(0x06, reg, value, 8, replyWaitMs(s_.BaudCode) + extraDelayMs());
}

bool ModbusLink::SendReadRegisters(uint16_t first, uint16_t count) {
  // 2 x count + 5, a count of 0 counting as 1; one byte, as the panel never
  // sends more than 74 registers at a time.
  const auto expected = static_cast<uint8_t>(2 * (count == 0 ? 1 : count) + 5);
  const int wait = s_.LinkMode == lmSearch ? s_.SearchReplyWait : replyWaitMs(s_.BaudCode);
  return send(0x03, first, count, expected, wait + extraDelayMs());
}

bool ModbusLink::send(uint8_t function, uint16_t a, uint16_t b, uint8_t expected, int waitMs) {
  auto& f = s_.FrameBuffer;
  BuildRequestFrame(f.data(), s_.DeviceAddress, function, a, b);
  s_.Outstanding = {s_.DeviceAddress, function, a, b};
  v_.log.setColor(LogColor::Red);
  v_.log.clear();
  v_.log.add(TxLogLine(f.data(), kRequestFrameSize));
  v_.log.add(text::kLogRx);

  if (!port_.open() || !port_.write(f.data(), kRequestFrameSize)) {
    port_.close();
    v_.log.setColor(LogColor::Blue);
    v_.log.add(text::kPortOpenError + port_.portName());
    if (s_.LinkMode != lmIdle) abandonSequence();
    return false;
  }
  // The port has handed the frame to the line: the reply wait counts from here.
  s_.ExpectedReplyLength = expected;
  timerRx_->setInterval(waitMs);
  timerRx_->setEnabled(true);
  return true;
}

} // namespace tavir
