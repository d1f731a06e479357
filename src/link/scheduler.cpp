#include "common/control_names.h"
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
  auto readParameters = [this] {
    s_.ParamsLoading = 1;
    SendReadRegisters(reg::kParameterBlock.first, reg::kParameterBlock.count);
    s_.RequestKind = rkParameters;
    s_.LinkMode = lmIdle;
  };
  setStep(lmUnlockWrite, [this] {
    sendUnlock();
    s_.LinkMode = lmWriteTarget;
  });
  setStep(lmWriteTarget, [this] {
    SendWriteRegister(s_.TargetRegister, s_.TargetValue);
    s_.LinkMode = lmIdle;
  });
  setStep(lmUnlockReset, [this] {
    sendUnlock();
    s_.LinkMode = lmFactoryReset;
  });
  setStep(lmFactoryReset, [this] {
    SendWriteRegister(reg::kFactoryReset, word::kFactoryReset);
    timerProgramm_->setInterval(500);
    s_.RequestKind = rkStatus; // its echo switches both sides to the factory address and speed
    s_.LinkMode = lmReloadAfterReset;
  });
  setStep(lmReloadAfterReset, readParameters);
  setStep(lmWriteThenReload, [this] {
    SendWriteRegister(s_.TargetRegister, s_.TargetValue);
    s_.LinkMode = lmReloadParameters;
  });
  setStep(lmReloadParameters, readParameters);
  setStep(lmSearch, [this] {
    ++s_.DeviceAddress;
    v_.controls.setValue(name::kProgressBar, s_.DeviceAddress);
    SendReadRegisters(reg::kProbe.first, reg::kProbe.count);
    s_.RequestKind = rkSearchProbe;
  });
  setStep(lmCyclicStatus, [this] {
    timerProgramm_->setInterval(500);
    s_.ParamsLoading = 1;
    SendReadRegisters(reg::kStatusBlock.first, reg::kStatusBlock.count);
    s_.RequestKind = rkStatus;
  });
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
