#include "common/format.h"
#include "common/texts.h"
#include "link/modbus_link.h"
#include "link/pc_speed.h"

namespace tavir {

void ModbusLink::ComPort1RxChar() {
  if (!timerRx_->enabled()) {
    // No request awaits a reply (its transaction has ended, or none began):
    // what came is no answer to anything and ends no transaction.
    port_.discardInput();
    return;
  }
  // A later read of the same transaction starts at byte 0 again: the last read wins.
  s_.RxCount = static_cast<uint16_t>(port_.read(s_.FrameBuffer.data(), s_.ExpectedReplyLength));
  timerRx_->setInterval(5);
  timerRx_->setEnabled(true);
}

void ModbusLink::Timer_RxTimer() {
  timerRx_->setEnabled(false);
  if (s_.LinkMode != lmUpgrade && s_.LinkMode != lmSearch) closePort();
  v_.log.setColor(LogColor::Blue);
  const bool probe = s_.RequestKind == rkSearchProbe;

  if (s_.RxCount != 0 && interceptor_ && interceptor_()) return;
  if (s_.RxCount == 0)
    exchangeFailed(Failure::TimeOut);
  else if (!CheckReplyCrc())
    exchangeFailed(Failure::BadCrc);
  else if (!ReplyAnswers(s_.Outstanding, s_.FrameBuffer.data(), s_.RxCount))
    exchangeFailed(Failure::Refused);
  else
    ShowReceivedFrame();
  // Whatever the last probe got back, no address above 247 is ever probed.
  if (probe && s_.LinkMode == lmSearch && s_.DeviceAddress >= 247) ReportLinkError(254);

  s_.RxCount = 0;
  s_.RequestKind = rkNone;
  s_.ParamsLoading = 0;

  // A click parked behind this reply goes next, unless the next step is
  // bound to this one: the click then waits for that step's reply too.
  if (s_.CommandDeferred == 1 && !boundStepNext()) {
    s_.CommandDeferred = 0;
    timerWait_->setEnabled(true);
  } else if (s_.LinkMode != lmIdle) {
    timerProgramm_->setEnabled(true);
  }
  showNotesIfNothingFollows();
}

void ModbusLink::exchangeFailed(Failure failure) {
  const uint8_t mode = s_.LinkMode;
  if (failure == Failure::Refused) {
    // Shown for what it is, but never decoded or acknowledged.
    s_.RequestKind = rkFailed;
    DumpReceivedFrame(v_.log, s_.FrameBuffer.data(), s_.RxCount);
    v_.log.add(text::kError);
  }
  if (auto it = failureHandlers_.find(mode); it != failureHandlers_.end()) {
    auto handler = it->second;
    handler(failure);
    return;
  }
  const bool ends = rules_->failureEndsSequence(mode);
  if (ends) {
    s_.LinkMode = lmIdle;
    closePort();
  }
  if (failure == Failure::BadCrc && rules_->dumpsBadReply(mode)) {
    s_.RequestKind = rkFailed; // dumped, but no decoder and no success line
    ShowReceivedFrame();
  }
  if (failure == Failure::TimeOut) ReportLinkError(17);
  if (failure == Failure::BadCrc) ReportLinkError(16);
  rules_->failed(mode, failure);
}

void ModbusLink::ShowReceivedFrame() {
  DumpReceivedFrame(v_.log, s_.FrameBuffer.data(), s_.RxCount);
  DecodeReply();
}

void ModbusLink::installSharedDispatch() {
  setWriteAck(rkAddressWrite, [this] { OnAddressWritten(); });
  setWriteAck(rkBaudWrite, [this] { OnDeviceBaudWritten(); });
  setWriteAck(rkStatus, [this] { OnFactoryResetDone(); });
}

void ModbusLink::DecodeReply() {
  // Too short to carry a function code: what lies past it in the buffer is
  // no part of this reply.
  if (s_.RxCount < 2) return;
  const uint8_t function = s_.FrameBuffer[1];
  switch (function) {
  case 0x03:
    if (auto it = readDecoders_.find(s_.RequestKind); it != readDecoders_.end()) {
      if (s_.reply().registersCarried() < it->second.needs) {
        // Nothing the decoder would fill is touched: what it lacks is not there to show.
        v_.log.add(text::kBadLength);
        s_.RequestKind = rkFailed;
      } else {
        s_.RequestKind = it->second.decode();
      }
    }
    if (s_.RequestKind != rkFailed) v_.log.add(text::kOk);
    break;
  case 0x06:
    if (auto it = writeAcks_.find(s_.RequestKind); it != writeAcks_.end()) it->second();
    if (s_.RequestKind != rkFailed) v_.log.add(text::kOk);
    break;
  case 0x10:
    if (s_.RequestKind != rkFailed) v_.log.add(text::kOk);
    break;
  case 0x83:
  case 0x86:
  case 0x90:
    v_.log.add(text::kError);
    break;
  default:
    break;
  }
}

void ModbusLink::setDevicePanel(const QString& prefix, const QString& address) {
  v_.panels.setPanel(2, prefix + address + text::kBaudInfix + text::speedText(s_.BaudCode));
}

void ModbusLink::selectPcSpeed(uint8_t baudCode) {
  s_.PcBaudCode = baudCode;
  v_.events.pcSpeedChanged(baudCode);
  ApplyPcSpeed(v_.panels, port_, baudCode);
}

void ModbusLink::OnAddressWritten() {
  s_.DeviceAddress = s_.FrameBuffer[5];
  v_.events.deviceAddressChanged(s_.DeviceAddress);
  setDevicePanel(text::kDeviceLatinA, FormatZeroPadded(s_.DeviceAddress, 3));
}

void ModbusLink::OnDeviceBaudWritten() {
  const int code = s_.FrameBuffer[5] - 1;
  s_.BaudCode = static_cast<uint8_t>(code < 0 || code > 7 ? 3 : code);
  setDevicePanel(text::kDeviceCyrillicA, QString::number(s_.DeviceAddress));
  if (v_.question.askYesNo(text::kAskChangePcBaud)) selectPcSpeed(s_.BaudCode);
}

void ModbusLink::OnFactoryResetDone() {
  s_.DeviceAddress = 247;
  // The reset's own sequence reads the block back from the factory address.
  sequenceAim_ = aimNow();
  v_.events.deviceAddressChanged(247);
  s_.BaudCode = 3;
  v_.panels.setPanel(2, text::kStartDevicePanel);
  selectPcSpeed(3);
}

void ModbusLink::RestorePortBaud() {
  port_.setBaudRate(text::speedOf(s_.PcBaudCode > 7 ? 3 : s_.PcBaudCode));
  if (s_.BaudCode > 7) s_.BaudCode = 3;
  setDevicePanel(text::kDeviceCyrillicA, FormatZeroPadded(s_.DeviceAddress, 3));
}

void ModbusLink::ReportLinkError(uint8_t code) {
  switch (code) {
  case 16:
    v_.log.setColor(LogColor::Blue);
    v_.log.add(text::kCrcError);
    break;
  case 17:
    v_.log.setColor(LogColor::Blue);
    v_.log.add(text::kTimeOut);
    break;
  case 254:
    if (s_.DeviceAddress >= 247) {
      closePort();
      v_.log.add(text::kNotFound);
      endSearch(SearchEnd::NotFound);
    }
    break;
  default:
    break;
  }
}

void ModbusLink::awaitReply(uint8_t expectedReply, int waitMs) {
  s_.ExpectedReplyLength = expectedReply;
  // Every wait counts from its own start, never from an earlier frame's.
  timerRx_->setEnabled(false);
  timerRx_->setInterval(waitMs);
  timerRx_->setEnabled(true);
}

} // namespace tavir
