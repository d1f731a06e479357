#include "edition_v103_01/bootloader_transfer.h"

#include "common/format.h"
#include "common/texts.h"
#include "edition_v103_01/bootloader_frames.h"

namespace tavir {

BootloaderTransfer::BootloaderTransfer(ModbusLink& link, TimerFactory& clock, ExchangeLog& log, StatusPanels& panels,
                                       TransferEvents& events)
    : link_(link), clock_(clock), s_(link.state()), log_(log), panels_(panels), events_(events) {
  // The step sends its frame itself: a boot-loader frame is no MODBUS request.
  link_.setStep(lmUpgrade, {.request = [this]() -> std::optional<Request> {
                              SendUpgradeStepFrame();
                              return std::nullopt;
                            },
                            .next = lmUpgrade,
                            .followsLink = true});
  link_.setFailureHandler(lmUpgrade, [this](Failure) { stepFailed(); });
  link_.setReplyInterceptor([this] { return HandleBootloaderAck() == kAckTaken; });
}

void BootloaderTransfer::start(std::unique_ptr<FirmwareImage> image) {
  image_ = std::move(image);
  link_.ComPort1().setBaudRate(bootloader::kLineSpeed); // the BaudRate menu keeps its check mark
  UpgradeStep = 0;
  s_.UpgradeErrorCount = 0;
  forgetSendings();
  events_.transferStarted(stepCount() - 1);
  // A step timer a just-stopped sequence left running would resend the first
  // page while its acknowledgement is still awaited.
  link_.Timer_Programm().setEnabled(false);
  s_.LinkMode = lmUpgrade;
  SendFlashPage();
}

bool BootloaderTransfer::sendBootFrame(const uint8_t* frame, int size, int waitMs) {
  // The link drops whatever came in before this frame goes out: it answers
  // no sending of it.
  if (link_.sendFrame(frame, size, bootloader::kAckSize, waitMs, ModbusLink::FrameLog::Quiet)) {
    s_.RequestKind = rkBootloader;
    ++sendings_;
    lastSentEndsAtMs_ = clock_.nowMs() + bootloader::LineTimeMs(size);
    lastWaitMs_ = waitMs;
    return true;
  }
  leave(TransferEnd::CouldNotSend, text::kUpgradeStoppedPortError + link_.ComPort1().portName());
  return false;
}

bool BootloaderTransfer::SendFlashPage() {
  uint8_t frame[bootloader::kLargestFrame];
  const int size = bootloader::BuildFlashPageFrame(frame, *image_, UpgradeStep);
  return sendBootFrame(frame, size, bootloader::kFlashReplyWaitMs);
}

bool BootloaderTransfer::SendEepromPage(uint8_t page) {
  uint8_t frame[bootloader::kLargestFrame];
  const int size = bootloader::BuildEepromPageFrame(frame, *image_, page);
  return sendBootFrame(frame, size, bootloader::kEepromReplyWaitMs);
}

bool BootloaderTransfer::SendUpgradeEndFrame() {
  uint8_t frame[bootloader::kLargestFrame];
  const int size = bootloader::BuildEndFrame(frame);
  return sendBootFrame(frame, size, bootloader::kEndReplyWaitMs);
}

bool BootloaderTransfer::SendUpgradeStepFrame() {
  if (!image_) return false;
  const int pages = image_->EepromPageCount;
  const int step = UpgradeStep;
  if (step < FirmwareImage::kFlashPages) return SendFlashPage();
  const int eepromStep = step - FirmwareImage::kFlashPages;
  if (eepromStep < pages) return SendEepromPage(static_cast<uint8_t>(eepromStep));
  if (eepromStep == pages) return SendEepromPage(bootloader::kClosingEepromPage);
  if (eepromStep == pages + 1) return SendUpgradeEndFrame();
  return false;
}

uint8_t BootloaderTransfer::HandleBootloaderAck() {
  if (owed_ > 0) return heardWhileQuiet();
  if (s_.RequestKind != rkBootloader || s_.RxCount != s_.ExpectedReplyLength ||
      !bootloader::IsAck(s_.FrameBuffer.data(), s_.RxCount))
    return 0;
  // Every sending of the pages before this one has been answered or waited
  // out, so this answers a sending of the page being sent: the page is
  // there. Its other sendings may still be answered.
  ++UpgradeStep;
  s_.UpgradeErrorCount = 0;
  owed_ = sendings_ - 1;
  sendings_ = 0;
  // Counted from the end of the last sending on the line, not from its
  // write: the boot loader hears a frame only once it is whole, and a flash
  // page takes a quarter of a second to cross. So the next page goes out no
  // sooner than three reply waits after that end, and as long as every
  // answer comes within three reply waits of its own frame's end, no answer
  // is taken for a page it does not belong to.
  quietEndsAtMs_ = lastSentEndsAtMs_ + 3LL * lastWaitMs_;
  if (UpgradeStep >= stepCount()) {
    complete(); // nothing follows that a late answer could be taken for
  } else {
    events_.transferProgress(UpgradeStep);
    awaitOwedAnswers();
  }
  return kAckTaken;
}

void BootloaderTransfer::awaitOwedAnswers() {
  // The end is fixed: what the line carries meanwhile never moves it, or a
  // stray byte every so often would hold the transfer for ever.
  const long long left = quietEndsAtMs_ - clock_.nowMs();
  if (owed_ == 0 || left <= 0) {
    owed_ = 0;
    SendUpgradeStepFrame(); // a frame that cannot go out ends the transfer
    return;
  }
  s_.RxCount = 0;
  s_.RequestKind = rkBootloader;
  link_.awaitReply(bootloader::kAckSize, static_cast<int>(left));
}

// Neither a step taken nor a failed one, whatever came: an answer owed
// counts down, anything else is noise.
uint8_t BootloaderTransfer::heardWhileQuiet() {
  const bool ack = s_.RxCount == bootloader::kAckSize && bootloader::IsAck(s_.FrameBuffer.data(), s_.RxCount);
  s_.RxCount = 0;
  if (ack) --owed_;
  awaitOwedAnswers();
  return kAckTaken;
}

void BootloaderTransfer::stepFailed() {
  if (owed_ == 0) {
    ReportTransferError();
    return;
  }
  // The quiet wait ran out: what is still owed is lost. The step machine
  // sends the next frame.
  owed_ = 0;
}

void BootloaderTransfer::ReportTransferError() {
  ++s_.UpgradeErrorCount;
  panels_.setPanel(2, text::kUpgradeErrors + FormatZeroPadded(s_.UpgradeErrorCount, 2));
  if (s_.UpgradeErrorCount <= 5) return; // the step machine sends the frame again
  link_.RestorePortBaud();
  log_.setColor(LogColor::Blue);
  log_.clear();
  log_.add(text::kUpgradeHeader);
  log_.add(text::kUpgradeNoAnswer);
  log_.add(text::kUpgradeRestartHint);
  log_.add(text::kUpgradePortHint);
  s_.LinkMode = lmIdle;
  forgetSendings();
  link_.ComPort1().close();
  events_.transferEnded(TransferEnd::NoAnswer);
}

void BootloaderTransfer::complete() { leave(TransferEnd::Completed, text::kOkLatin); }

void BootloaderTransfer::leave(TransferEnd how, const QString& reason) {
  link_.RestorePortBaud();
  log_.setColor(LogColor::Blue);
  log_.clear();
  log_.add(text::kUpgradeHeader);
  log_.add(reason);
  // Whatever ended it, no boot-loader reply is awaited any more.
  s_.RxCount = 0;
  s_.RequestKind = rkNone;
  s_.LinkMode = lmIdle;
  forgetSendings();
  link_.ComPort1().close();
  events_.transferEnded(how);
}

void BootloaderTransfer::forgetSendings() {
  sendings_ = 0;
  owed_ = 0;
}

} // namespace tavir
