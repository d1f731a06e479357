#include "common/texts.h"
#include "link/crc.h"
#include "link/modbus_link.h"

namespace tavir {

ModbusLink::ModbusLink(LinkState& state, TimerFactory& timers, SerialPort& port, Views views,
                       std::unique_ptr<TransactionRules> rules)
    : s_(state), port_(port), v_(views), rules_(std::move(rules)), timerRx_(timers.createTimer("Timer_Rx", 5)),
      timerProgramm_(timers.createTimer("Timer_Programm", 20)), timerWait_(timers.createTimer("Timer_Wait", 20)) {
  timerRx_->setOnTimer([this] { Timer_RxTimer(); });
  timerProgramm_->setOnTimer([this] { Timer_ProgrammTimer(); });
  port_.setReadLimit([this] { return static_cast<int>(s_.ExpectedReplyLength); });
  port_.onRxChar = [this] { ComPort1RxChar(); };
  installSharedDispatch();
  installSharedSteps();
}

ModbusLink::~ModbusLink() { port_.onRxChar = nullptr; }

bool ModbusLink::CheckReplyCrc() const {
  // A one-byte reply cannot carry a CRC; two bytes are checked against the CRC of nothing.
  return CrcMatches(s_.FrameBuffer.data(), s_.RxCount);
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

bool ModbusLink::send(const Request& r) {
  if (r.loadsParams) s_.ParamsLoading = 1;
  const bool sent = r.function == Request::kWrite ? SendWriteRegister(r.first, r.second)
                                                  : SendReadRegisters(r.first, r.second);
  // Stored even when the frame could not go: a one-shot request keeps its
  // kind until a later transaction ends, as it always has.
  if (r.kind) s_.RequestKind = *r.kind;
  return sent;
}

bool ModbusLink::SendWriteRegister(uint16_t reg, uint16_t value) {
  uint8_t frame[kRequestFrameSize];
  BuildRequestFrame(frame, s_.DeviceAddress, Request::kWrite, reg, value);
  s_.Outstanding = {s_.DeviceAddress, Request::kWrite, reg, value};
  return sendFrame(frame, kRequestFrameSize, kRequestFrameSize, replyWaitMs(s_.BaudCode) + extraDelayMs());
}

bool ModbusLink::SendReadRegisters(uint16_t first, uint16_t count) {
  uint8_t frame[kRequestFrameSize];
  BuildRequestFrame(frame, s_.DeviceAddress, Request::kRead, first, count);
  s_.Outstanding = {s_.DeviceAddress, Request::kRead, first, count};
  // 2 x count + 5, a count of 0 counting as 1; one byte, as the panel never
  // sends more than 74 registers at a time.
  const auto expected = static_cast<uint8_t>(2 * (count == 0 ? 1 : count) + 5);
  const int wait = s_.LinkMode == lmSearch ? s_.SearchReplyWait : replyWaitMs(s_.BaudCode);
  return sendFrame(frame, kRequestFrameSize, expected, wait + extraDelayMs());
}

bool ModbusLink::sendFrame(const uint8_t* frame, int size, uint8_t expectedReply, int waitMs, FrameLog logged) {
  std::copy(frame, frame + size, s_.FrameBuffer.begin());
  const bool shown = logged == FrameLog::Shown;
  if (shown) {
    v_.log.setColor(LogColor::Red);
    v_.log.clear();
  }
  // What was not sent in its place heads this exchange; a protocol that logs
  // its own way finds them where the exchanges were.
  showNotes();
  if (shown) {
    v_.log.add(TxLogLine(frame, size));
    v_.log.add(text::kLogRx);
  }

  if (!port_.open() || !writeFresh(size)) {
    port_.close();
    if (shown) {
      v_.log.setColor(LogColor::Blue);
      v_.log.add(text::kPortOpenError + port_.portName());
    }
    if (s_.LinkMode != lmIdle) abandonSequence();
    return false;
  }
  // The port has handed the frame to the line: the reply wait counts from here.
  ++sendings_;
  awaitReply(expectedReply, waitMs);
  return true;
}

bool ModbusLink::writeFresh(int size) {
  // A frame's reply is only what comes after it: bytes that came in before
  // it goes out, a late or partial answer to an earlier request, would
  // otherwise be read as its reply, or begin it.
  port_.discardInput();
  s_.RxCount = 0;
  return port_.write(s_.FrameBuffer.data(), size);
}

} // namespace tavir
