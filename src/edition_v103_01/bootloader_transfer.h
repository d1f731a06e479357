// The firmware transfer through the panel's boot loader, as a background
// sequence of the link (lmUpgrade): one raw frame per step, each taken by
// the boot loader's acknowledgement, which sends the next one at once. A
// step that fails is counted and sent again by the step machine; six in a
// row end the transfer. The port stays open at the boot loader's speed from
// the first frame to the last, and the PC's own speed comes back afterwards.
// An acknowledgement names no page, but the boot loader answers each frame
// it hears at most once: while only one page's frames can still be
// answered, an acknowledgement proves that page arrived, whichever of its
// sendings it answers. A page whose frame went out more than once may still
// be answered for its other sendings once it has been taken, so the next
// frame waits until those answers have come, or until a fixed time after the
// end of the page's last sending on the line, whatever the line carries
// meanwhile: a noisy line can neither hold the transfer nor fail it there.
// It knows no widget: the window shows it through TransferEvents.
#pragma once
#include "edition_v103_01/firmware_image.h"
#include "link/modbus_link.h"
#include "platform/timer.h"

#include <cstdint>
#include <memory>

namespace tavir {

enum class TransferEnd {
  Completed,
  NoAnswer,     // six failed steps in a row
  CouldNotSend, // the port could not be opened or written
};

class TransferEvents {
public:
  virtual ~TransferEvents() = default;
  // The transfer state is entered; steps run from 0 to lastStep.
  virtual void transferStarted(int lastStep) = 0;
  virtual void transferProgress(int step) = 0;
  virtual void transferEnded(TransferEnd how) = 0;
};

class BootloaderTransfer {
public:
  // Plugs the transfer's step, failure handler and reply interceptor into the link.
  BootloaderTransfer(ModbusLink& link, TimerFactory& clock, ExchangeLog& log, StatusPanels& panels,
                     TransferEvents& events);

  // Switches the port to the boot loader's speed, enters the transfer state
  // and sends the first frame.
  void start(std::unique_ptr<FirmwareImage> image);

  bool SendFlashPage(); // the page is UpgradeStep
  bool SendEepromPage(uint8_t page);
  bool SendUpgradeEndFrame();
  // The frame of UpgradeStep: flash pages 0..119, the file's EEPROM pages,
  // the closing EEPROM page, the end frame.
  bool SendUpgradeStepFrame();
  // kAckTaken when the transfer took the reply: the acknowledgement of the
  // page being sent, or whatever came while answers still owed for the page
  // just taken are waited for. 0 when the link is to handle the reply as it would.
  static constexpr uint8_t kAckTaken = 255;
  uint8_t HandleBootloaderAck();
  // A step failed: counted in status panel 2; the sixth in a row ends the transfer.
  void ReportTransferError();

  int stepCount() const { return image_ ? image_->EepromPageCount + 122 : 0; }
  uint8_t UpgradeStep = 0;

private:
  bool sendBootFrame(const uint8_t* frame, int size, int waitMs);
  void stepFailed();
  void awaitOwedAnswers();
  uint8_t heardWhileQuiet();
  void complete();
  void leave(TransferEnd how, const QString& reason);
  void forgetSendings();

  ModbusLink& link_;
  TimerFactory& clock_;
  LinkState& s_;
  ExchangeLog& log_;
  StatusPanels& panels_;
  TransferEvents& events_;
  std::unique_ptr<FirmwareImage> image_;
  // The page being sent: how often its frame went out, when the last sending
  // was whole on the line, and its reply wait.
  int sendings_ = 0;
  long long lastSentEndsAtMs_ = 0;
  int lastWaitMs_ = 0;
  // The answers the page just taken still owes for its other sendings:
  // while any is owed the next frame waits, at most until quietEndsAtMs_,
  // and what comes is heard as them.
  int owed_ = 0;
  long long quietEndsAtMs_ = 0;
};

} // namespace tavir
