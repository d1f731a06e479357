#include "edition_v102/link_v102.h"

#include "common/texts.h"
#include "link/crc.h"
#include "link/frames.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <utility>

namespace tavir::v102 {

namespace {
constexpr int kBufferSize = LinkStateV102::kBufferSize;
}

LinkV102::LinkV102(LinkStateV102& state, TimerFactory& timers, SerialPort& port, Views views)
    : s_(state), port_(port), v_(views), timer1_(timers.createTimer("Timer1", kTimer1Ms)),
      timer2_(timers.createTimer("Timer2", kTimer2Ms)), timer7_(timers.createTimer("Timer7", kTimer7Ms)) {
  timer1_->setOnTimer([this] { Timer1Timer(); });
  timer7_->setOnTimer([this] { Timer7Timer(); });
  port_.setDelivery(SerialPort::Delivery::Chunks);
  port_.onRxChar = [this] { ComPort1RxChar(port_.available()); };
}

LinkV102::~LinkV102() { port_.onRxChar = nullptr; }

bool LinkV102::CheckReplyCrc() const {
  // Under three bytes there is no reply to speak of; over the buffer the
  // reply was not kept whole.
  if (s_.RxCount < 3 || s_.RxCount > kBufferSize) return false;
  return CrcMatches(s_.RxBuffer.data(), s_.RxCount);
}

void LinkV102::stopPolling() {
  timer2_->setEnabled(false);
  s_.CyclicPolling = 0;
  // A stop is final: no command or tab left pending may bring polling back.
  s_.ResumeAfterCommand = 0;
  s_.ResumeOnStatusTab = 0;
  if (pollingEnded_) pollingEnded_();
}

bool LinkV102::transmit(Buffer frame, int length, uint16_t firstByteWait) {
  length = std::clamp(length, 0, kBufferSize);
  v_.log.setColor(LogColor::Red);
  v_.log.clear();
  // Clicks given up just before this exchange stay in sight over it.
  for (const QString& line : std::exchange(notSent_, {})) v_.log.add(line);
  v_.log.add(TxLogLine(frame.data(), length));
  v_.log.add(text::kLogRx);
  const bool opened = port_.open();
  if (opened) {
    // Bytes that came before the request answer something else, or nothing:
    // its reply is only what comes after it.
    port_.discardInput();
    s_.RxWritePtr = 0;
    s_.RxCount = 0;
  }
  if (!opened || !port_.write(frame.data(), length)) {
    // No reply wait starts, so no time-out follows.
    v_.log.setColor(LogColor::Blue);
    v_.log.add(text::kPortOpenError + port_.portName());
    releaseGroups();
    // No transaction will end to carry polling on: it ends here, rather
    // than stand still under a button that still reads "СТОП".
    if (s_.CyclicPolling == 1 || s_.ResumeAfterCommand != 0) stopPolling();
    return false;
  }
  outstanding_ = SentRequest{frame[0], frame[1], static_cast<uint16_t>(frame[2] << 8 | frame[3]),
                             static_cast<uint16_t>(frame[4] << 8 | frame[5])};
  // The wait starts with this frame: its own first-byte wait, or else the
  // reply time-out chosen under "TimeOut, ms", and nothing left by another.
  timer1_->setEnabled(false);
  timer1_->setInterval(firstByteWait != 0 ? firstByteWait : s_.ReplyTimeout);
  timer1_->setEnabled(true);
  return true;
}

bool LinkV102::SendFrame(Buffer frame, int length, uint16_t firstByteWait, std::optional<uint8_t> kind) {
  const bool sent = transmit(frame, length, firstByteWait);
  // Stored even when the frame could not go: the kind stays until a later
  // transaction ends, as it always has.
  if (kind) s_.RequestKind = *kind;
  return sent;
}

bool LinkV102::SendWriteRegister(uint16_t reg, uint32_t value, std::optional<uint8_t> kind) {
  BuildRequestFrame(s_.TxBuffer.data(), s_.DeviceAddress, 0x06, reg, static_cast<uint16_t>(value));
  return SendFrame(s_.TxBuffer, kRequestFrameSize, 0, kind);
}

bool LinkV102::SendReadRegisters(uint16_t start, uint16_t count, std::optional<uint8_t> kind) {
  BuildRequestFrame(s_.TxBuffer.data(), s_.DeviceAddress, 0x03, start, count);
  return SendFrame(s_.TxBuffer, kRequestFrameSize, 0, kind);
}

void LinkV102::ComPort1RxChar(int Count) {
  timer1_->setEnabled(false);
  timer1_->setInterval(s_.ReplyTimeout);
  // The chunk passes through TxBuffer, a buffer's worth at a time. Bytes past
  // the end of RxBuffer are counted but not kept: such a reply can never pass
  // its CRC check, and nothing is ever written past either buffer.
  for (int left = Count; left > 0;) {
    const int n = port_.read(s_.TxBuffer.data(), std::min(left, kBufferSize));
    if (n <= 0) break;
    const int kept = std::min(n, kBufferSize - s_.RxWritePtr);
    std::copy_n(s_.TxBuffer.begin(), kept, s_.RxBuffer.begin() + s_.RxWritePtr);
    s_.RxWritePtr += kept;
    s_.RxCount = std::min(s_.RxCount + n, kBufferSize + 1); // past the buffer, "too long" is all that counts
    left -= n;
  }
  // More than any reply can hold: no silence need be waited for, the
  // transaction is over. Closing the port drops the rest of the flood.
  if (s_.RxCount > kBufferSize) {
    Timer1Timer();
    return;
  }
  timer1_->setEnabled(true);
}

void LinkV102::Timer1Timer() {
  timer1_->setEnabled(false);
  timer1_->setInterval(s_.ReplyTimeout);
  port_.close(); // late bytes of this reply are lost with it
  v_.log.setColor(LogColor::Blue);

  if (s_.RxCount == 0)
    countFailure(text::kErrorsTimeOut, text::kTimeOut);
  else if (!CheckReplyCrc())
    countFailure(text::kErrorsCrc, text::kCrcError);
  else if (!EchoesRequest())
    refuseReply();
  else
    ShowReceivedFrame();

  s_.RxWritePtr = 0;
  s_.RxCount = 0;
  s_.RequestKind = rkStatus;
  if (exchangeEnded_) exchangeEnded_();

  if (s_.ResumeAfterCommand == 1) {
    s_.ResumeAfterCommand = 0;
    s_.CyclicPolling = 1;
  } else if (s_.ResumeAfterCommand == 2) {
    s_.ResumeAfterCommand = 1; // the parked command goes next; polling after its reply
  }
  if (s_.CyclicPolling == 1) timer2_->setEnabled(true);
  if (!waiting_.empty()) timer7_->setEnabled(true);
}

void LinkV102::countFailure(const QString& label, const QString& logLine) {
  // While polling, failures are counted where the device line stands rather
  // than written over the last exchange every 400 ms.
  if (s_.CyclicPolling == 1) {
    ++s_.ErrorCount;
    v_.panels.setPanel(2, label + QString::number(s_.ErrorCount));
  } else {
    v_.log.add(logLine);
  }
  releaseGroups();
}

bool LinkV102::EchoesRequest() const {
  constexpr uint8_t kWrite = 0x06;
  constexpr uint8_t kWriteRefused = 0x86;
  // A write is acknowledged by its own echo, or refused by its exception
  // reply; a reply of any other function is neither. No function-06 frame
  // acknowledges anything but the write it echoes.
  const uint8_t function = s_.RxBuffer[1];
  if (outstanding_.function == kWrite && function == kWriteRefused) return true;
  if (outstanding_.function != kWrite && function != kWrite) return true;
  return ReplyAnswers(outstanding_, s_.RxBuffer.data(), s_.RxCount);
}

void LinkV102::refuseReply() {
  // Shown for what came, and ended as a failed exchange; nothing is taken.
  DumpReceivedFrame(v_.log, s_.RxBuffer.data(), s_.RxCount);
  v_.log.add(text::kError);
  releaseGroups();
}

void LinkV102::ShowReceivedFrame() {
  DumpReceivedFrame(v_.log, s_.RxBuffer.data(), s_.RxCount);
  DecodeReply();
}

void LinkV102::DecodeReply() {
  const uint8_t function = s_.RxBuffer[1];
  if (function == 0x83 || function == 0x86)
    ShowExceptionText();
  else if (decoder_)
    decoder_(ReplyView{s_.RxBuffer.data(), s_.RxCount}, s_.RequestKind);
  releaseGroups();
  s_.RequestKind = rkStatus;
}

void LinkV102::ShowExceptionText() {
  constexpr int kExceptionReplySize = 5; // address, function, code, CRC
  // Shorter, what stands where the code belongs is the CRC.
  if (s_.RxCount < kExceptionReplySize) return v_.log.add(text::kBadLength);
  v_.log.add(text::kError + text::exceptionText(s_.RxBuffer[2]));
}

bool LinkV102::LineBusy() const {
  // While the first in line is being replayed, the others behind it do not
  // hold it back.
  return timer1_->enabled() || (!replaying_ && !waiting_.empty());
}

bool LinkV102::waits(const void* control) const {
  return control && std::any_of(waiting_.begin(), waiting_.end(),
                                [control](const Waiting& w) { return w.click && w.click->control == control; });
}

int LinkV102::park(Waiting waiting) {
  // Pressed again while it waits, it is still the one request.
  if (waiting.click && waits(waiting.click->control)) return 1;
  // Disabled while it waits: what waits shows.
  if (waiting.click && waiting.click->showWaiting) waiting.click->showWaiting(true);
  waiting_.push_back(std::move(waiting));
  s_.CommandDeferred = 1;
  // With no reply on its way, the line is free at the next tick.
  if (!timer1_->enabled()) timer7_->setEnabled(true);
  return 1;
}

void LinkV102::notSent(const QString& name, const QString& why) {
  const QString line = text::notSent(name, why);
  v_.log.add(line);
  notSent_ << line;
}

void LinkV102::releaseGroups() {
  if (std::none_of(waiting_.begin(), waiting_.end(), [](const Waiting& w) { return w.command; }))
    v_.groups.setGroupsEnabled(true);
}

void LinkV102::CommandNotSent(const QString& name, const QString& why) {
  notSent(name, why);
  releaseGroups();
  // Polling held for this command resumes as after its reply.
  if (s_.ResumeAfterCommand != 1) return;
  s_.ResumeAfterCommand = 0;
  s_.CyclicPolling = 1;
  if (!LineBusy()) timer2_->setEnabled(true);
}

void LinkV102::dropTabHandlers() {
  std::erase_if(waiting_, [](const Waiting& w) { return w.tab; });
  if (!waiting_.empty()) return;
  timer7_->setEnabled(false);
  s_.CommandDeferred = 0;
}

void LinkV102::Timer7Timer() {
  timer7_->setEnabled(false);
  // A reply on its way: its end calls the next in line.
  if (timer1_->enabled() || waiting_.empty()) return;
  Waiting next = std::move(waiting_.front());
  waiting_.pop_front();
  s_.CommandDeferred = waiting_.empty() ? 0 : 1;
  if (next.click && next.click->showWaiting) next.click->showWaiting(false);
  if (next.click && next.aim != aim()) {
    // Sent now, it would reach whatever panel the port and address lead to
    // by now, not the one it was clicked for.
    if (next.click->putBack) next.click->putBack();
    if (next.command)
      CommandNotSent(next.click->name, aimChange(next.aim, aim()));
    else
      notSent(next.click->name, aimChange(next.aim, aim()));
  } else {
    QScopedValueRollback replay(replaying_, true);
    next.handler();
  }
  if (timer1_->enabled()) return; // it went out: its end calls the next in line
  // It sent nothing (its tab was left, its panel is no longer the one in
  // use, its file could not be read...): the next in line, or polling,
  // carries on.
  if (!waiting_.empty())
    timer7_->setEnabled(true);
  else if (s_.CyclicPolling == 1)
    timer2_->setEnabled(true);
}

int LinkV102::BeginCommand(Handler self, Click click) {
  const bool busy = LineBusy();
  if (s_.CyclicPolling == 1) {
    timer2_->setEnabled(false);
    s_.CyclicPolling = 0;
    // Polling resumes after the command's own reply, also when the command
    // first waits for the reply on its way.
    s_.ResumeAfterCommand = busy ? 2 : 1;
  } else if (!busy && s_.ResumeAfterCommand == 2) {
    // The command that waited goes now; polling resumes after its reply
    // even when no other reply ended while it waited.
    s_.ResumeAfterCommand = 1;
  }
  v_.groups.setGroupsEnabled(false);
  if (!busy) return 0;
  return park({std::move(self), false, true, std::move(click), aim()});
}

int LinkV102::BeginTabCommand(Handler self) {
  if (s_.CyclicPolling == 1) {
    timer2_->setEnabled(false);
    s_.CyclicPolling = 0;
    s_.ResumeOnStatusTab = 1;
  } else if (s_.ResumeAfterCommand != 0) {
    // Polling held for a command comes back where it runs: on the status
    // tab, not under this tab's own requests. A command still waiting for a
    // poll reply goes all the same, once that reply has been handled: the
    // user asked for it.
    s_.ResumeAfterCommand = 0;
    s_.ResumeOnStatusTab = 1;
  }
  dropTabHandlers(); // of a tab no longer shown
  if (!LineBusy()) return 0;
  // The tab's own read follows whatever is on its way or asked before it.
  return park({std::move(self), true, false, std::nullopt, {}});
}

int LinkV102::BeginRequest(Handler self, Click click) {
  if (!LineBusy()) return 0;
  return park({std::move(self), false, false, std::move(click), aim()});
}

int LinkV102::BeginRequest(Handler self) {
  if (!LineBusy()) return 0;
  return park({std::move(self), false, false, std::nullopt, {}});
}

void LinkV102::StatusTabShown() {
  dropTabHandlers(); // whatever another tab left waiting is of a tab no longer shown
  if (s_.ResumeOnStatusTab != 1) return;
  s_.ResumeOnStatusTab = 0;
  s_.CyclicPolling = 1;
  // With a reply still awaited, the end of its transaction arms the next
  // read; started now, the read could go out over that reply.
  if (!timer1_->enabled()) timer2_->setEnabled(true);
}

} // namespace tavir::v102
