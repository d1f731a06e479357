#include "common/control_names.h"
#include "common/texts.h"
#include "link/modbus_link.h"
#include "window/register_map.h"

namespace tavir {

int ModbusLink::BeginCommand(Handler self) {
  if (s_.LinkMode != lmIdle) {
    timerProgramm_->setEnabled(false);
    timerProgramm_->setInterval(20);
    if (timerRx_->enabled()) {
      // Park the click; the end of the awaited transaction replays it, once:
      // a replay that returns before reaching the gate (a search started in
      // between) must not keep repeating the click every 20 ms.
      timerWait_->setOnTimer([this, self = std::move(self)] {
        timerWait_->setEnabled(false);
        self();
      });
      s_.CommandDeferred = 1;
      return 1;
    }
  }
  timerWait_->setEnabled(false);
  s_.CommandDeferred = 0;
  timerProgramm_->setInterval(500);
  return 0;
}

void ModbusLink::startSequence(uint8_t mode, int firstStepMs) {
  s_.LinkMode = mode;
  timerProgramm_->setInterval(firstStepMs);
  timerProgramm_->setEnabled(true);
}

void ModbusLink::sendUnlock() { SendWriteRegister(reg::kUnlock, word::kUnlock); }

void ModbusLink::Timer_ProgrammTimer() {
  timerProgramm_->setEnabled(false);
  if (auto it = steps_.find(s_.LinkMode); it != steps_.end()) {
    auto step = it->second; // a step may replace the table entry it runs from
    step();
  }
}

void ModbusLink::installDefaultSteps() {
  // A step moves the sequence on only once its request is on the line; a
  // request that could not go has ended the sequence already.
  auto readParameters = [this] {
    s_.ParamsLoading = 1;
    if (!SendReadRegisters(reg::kParameterBlock.first, reg::kParameterBlock.count)) return;
    s_.RequestKind = rkParameters;
    s_.LinkMode = lmIdle;
  };
  auto write = [this](uint16_t r, uint16_t value, uint8_t next) {
    if (SendWriteRegister(r, value)) s_.LinkMode = next;
  };
  setStep(lmUnlockWrite, [write] { write(reg::kUnlock, word::kUnlock, lmWriteTarget); });
  setStep(lmWriteTarget, [this, write] { write(s_.TargetRegister, s_.TargetValue, lmIdle); });
  setStep(lmUnlockReset, [write] { write(reg::kUnlock, word::kUnlock, lmFactoryReset); });
  setStep(lmFactoryReset, [this] {
    if (!SendWriteRegister(reg::kFactoryReset, word::kFactoryReset)) return;
    timerProgramm_->setInterval(500);
    s_.RequestKind = rkStatus; // its echo switches both sides to the factory address and speed
    s_.LinkMode = lmReloadAfterReset;
  });
  setStep(lmReloadAfterReset, readParameters);
  setStep(lmWriteThenReload, [this, write] { write(s_.TargetRegister, s_.TargetValue, lmReloadParameters); });
  setStep(lmReloadParameters, readParameters);
  setStep(lmSearch, [this] {
    if (s_.DeviceAddress >= 247) {
      // Resumed after its last probe had been answered as a one-shot.
      ReportLinkError(254);
      return;
    }
    ++s_.DeviceAddress;
    v_.controls.setValue(name::kProgressBar, s_.DeviceAddress);
    if (SendReadRegisters(reg::kProbe.first, reg::kProbe.count)) s_.RequestKind = rkSearchProbe;
  });
  setStep(lmCyclicStatus, [this] {
    timerProgramm_->setInterval(500);
    s_.ParamsLoading = 1;
    if (SendReadRegisters(reg::kStatusBlock.first, reg::kStatusBlock.count)) s_.RequestKind = rkStatus;
  });
}

void ModbusLink::abandonSequence() {
  const uint8_t mode = s_.LinkMode;
  s_.LinkMode = lmIdle;
  s_.ParamsLoading = 0; // the step's read never went out
  timerProgramm_->setEnabled(false);
  if (mode == lmSearch) {
    // Nothing was probed: the address the box shows stays the one in use.
    s_.DeviceAddress = static_cast<uint8_t>(v_.controls.value(name::kCurrentAddress));
    v_.controls.setVisible(name::kProgressBar, false);
    v_.controls.setText(name::kSearchStart, text::kSearchStartCaption);
    v_.controls.setFocus(name::kMenuBar);
  } else if (mode == lmCyclicStatus) {
    v_.controls.setText(name::kStatusButton, text::kRequestButton);
    v_.controls.setEnabled(name::kCyclicBox, true);
    v_.controls.setEnabled(name::kSearchStart, true);
  }
}

void ModbusLink::TeTabSheet3Hide() {
  s_.SavedLinkMode = s_.LinkMode;
  s_.LinkMode = lmIdle;
}

void ModbusLink::TeTabSheet3Show() {
  if (s_.SavedLinkMode != lmIdle) {
    s_.LinkMode = s_.SavedLinkMode;
    timerProgramm_->setInterval(20);
    timerProgramm_->setEnabled(true);
  }
  s_.SavedLinkMode = lmIdle;
}

} // namespace tavir
