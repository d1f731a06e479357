#include "edition_v103_01/bootloader_transfer.h"

#include "common/format.h"
#include "common/texts.h"
#include "edition_v103_01/bootloader_frames.h"

namespace tavir {

BootloaderTransfer::BootloaderTransfer(ModbusLink& link, ExchangeLog& log, StatusPanels& panels,
                                       TransferEvents& events)
    : link_(link), s_(link.state()), log_(log), panels_(panels), events_(events) {
  // The step sends its frame itself: a boot-loader frame is no MODBUS request.
  link_.setStep(lmUpgrade, {[this]() -> std::optional<Request> {
                              SendUpgradeStepFrame();
                              return std::nullopt;
                            },
                            lmUpgrade});
  link_.setFailureHandler(lmUpgrade, [this](Failure) { ReportTransferError(); });
  link_.setReplyInterceptor([this] { return HandleBootloaderAck() == kAckTaken; });
}

void BootloaderTransfer::start(std::unique_ptr<FirmwareImage> image) {
  image_ = std::move(image);
  link_.ComPort1().setBaudRate(bootloader::kLineSpeed); // the BaudRate menu keeps its check mark
  UpgradeStep = 0;
  s_.UpgradeErrorCount = 0;
  events_.transferStarted(stepCount() - 1);
  // A step timer a just-stopped sequence left running would resend the first
  // page while its acknowledgement is still awaited.
  link_.Timer_Programm().setEnabled(false);
  s_.LinkMode = lmUpgrade;
  SendFlashPage();
}

bool BootloaderTransfer::sendBootFrame(const uint8_t* frame, int size, int waitMs) {
  s_.RxCount = 0;
  // The acknowledgement names no page: whatever came in before this frame
  // goes out answers an earlier one (a late acknowledgement, a stray byte).
  SerialPort& port = link_.ComPort1();
  port.discardInput();
  if (link_.sendFrame(frame, size, bootloader::kAckSize, waitMs, ModbusLink::FrameLog::Quiet)) {
    // Nor can this frame's own acknowledgement come before the frame has
    // crossed the line: what comes sooner is dropped as it comes, and the
    // wait goes on.
    port.discardInput(port.lastWriteAtMs() + port.lineTimeMs(size));
    s_.RequestKind = rkBootloader;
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
  if (s_.RequestKind != rkBootloader || s_.RxCount != s_.ExpectedReplyLength ||
      !bootloader::IsAck(s_.FrameBuffer.data(), s_.RxCount))
    return 0;
  ++UpgradeStep;
  s_.UpgradeErrorCount = 0;
  if (UpgradeStep < stepCount()) {
    events_.transferProgress(UpgradeStep);
    // A frame that cannot go out ends the transfer.
    SendUpgradeStepFrame();
  } else {
    complete();
  }
  return kAckTaken;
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
  link_.ComPort1().close();
  events_.transferEnded(how);
}

} // namespace tavir
