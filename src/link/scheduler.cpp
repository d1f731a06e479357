#include "common/register_map.h"
#include "link/modbus_link.h"
#include "link/parked_command.h"

namespace tavir {

int ModbusLink::BeginCommand(Handler self, bool behindAnyReply) {
  const bool sequence = s_.LinkMode != lmIdle;
  if (sequence) {
    timerProgramm_->setEnabled(false);
    timerProgramm_->setInterval(20);
  }
  // A reply already in is handled before anything else goes out, one-shot
  // or not: sent now, the click's frame would take its place unread.
  if ((sequence || behindAnyReply || replyReceived()) && timerRx_->enabled()) {
    // Park the click; the end of the awaited transaction replays it.
    ParkOnTimer(*timerWait_, [this, self = std::move(self)] {
      self();
      // A replay that returned before its gate sent nothing: the sequence
      // the gate held for it goes on, instead of standing still.
      if (s_.LinkMode != lmIdle && s_.CommandDeferred == 0 && !timerRx_->enabled() && !timerProgramm_->enabled())
        timerProgramm_->setEnabled(true);
    });
    s_.CommandDeferred = 1;
    return 1;
  }
  dropParkedCommand();
  timerProgramm_->setInterval(500);
  return 0;
}

void ModbusLink::dropParkedCommand() {
  timerWait_->setEnabled(false);
  // Nothing holds the click any more: whoever watches it sees it gone.
  timerWait_->setOnTimer({});
  s_.CommandDeferred = 0;
}

bool ModbusLink::enter(Handler self, int tests) {
  if ((tests & kNotDuringSearch) && s_.LinkMode == lmSearch) return false;
  if ((tests & kNotWhileLoading) && s_.ParamsLoading == 1) return false;
  return BeginCommand(std::move(self), (tests & kBehindAnyReply) != 0) == 0;
}

bool ModbusLink::command(Handler self, const Request& request, int tests) {
  if (!enter(std::move(self), tests)) return false;
  send(request);
  return true;
}

void ModbusLink::startSequence(uint8_t mode, int firstStepMs) {
  s_.LinkMode = mode;
  timerProgramm_->setInterval(firstStepMs);
  timerProgramm_->setEnabled(true);
}

void ModbusLink::Timer_ProgrammTimer() {
  timerProgramm_->setEnabled(false);
  // A reply already in is handled first; the end of its transaction brings
  // the step back.
  if (replyReceived()) return;
  auto it = steps_.find(s_.LinkMode);
  if (it == steps_.end()) return;
  const Step step = it->second; // a step may replace the table entry it runs from
  const std::optional<Request> request = step.request();
  if (!request) return;
  if (step.pauseMs) timerProgramm_->setInterval(step.pauseMs);
  // The sequence moves on only once its request is on the line; a request
  // that could not go has ended the sequence already.
  if (send(*request)) s_.LinkMode = step.next;
}

void ModbusLink::installSharedSteps() {
  const auto fixed = [](Request r) { return [r]() -> std::optional<Request> { return r; }; };
  const auto target = [this](std::optional<uint8_t> kind) {
    return [this, kind]() -> std::optional<Request> { return Request::write(s_.TargetRegister, s_.TargetValue, kind); };
  };
  const Request unlock = Request::write(reg::kUnlock, word::kUnlock, rkNone);
  const Request reload = Request::read(reg::kParameterBlock, rkParameters, true);

  setStep(lmUnlockWrite, {fixed(unlock), lmWriteTarget});
  setStep(lmWriteTarget, {target(rkNone), lmIdle});
  setStep(lmUnlockReset, {fixed(unlock), lmFactoryReset});
  // The reset word's echo switches both sides to the factory address and speed.
  setStep(lmFactoryReset, {fixed(Request::write(reg::kFactoryReset, word::kFactoryReset, rkStatus)),
                           lmReloadAfterReset, 500});
  setStep(lmReloadAfterReset, {fixed(reload), lmIdle});
  setStep(lmWriteThenReload, {target(rkNone), lmReloadParameters});
  setStep(lmReloadParameters, {fixed(reload), lmIdle});
  setStep(lmCyclicStatus, {fixed(Request::read(reg::kStatusBlock, rkStatus, true)), lmCyclicStatus, 500});
  setStep(lmSearch, {[this]() -> std::optional<Request> {
                       if (s_.DeviceAddress >= 247) {
                         // Resumed after its last probe had been answered as a one-shot.
                         ReportLinkError(254);
                         return std::nullopt;
                       }
                       ++s_.DeviceAddress;
                       v_.events.searchProgress(s_.DeviceAddress);
                       return Request::read(reg::kProbe, rkSearchProbe);
                     },
                     lmSearch});
  // A failed probe is no find: the next probe follows. The end after the
  // last address is the end of transaction's, whatever the probe got back.
  setFailureHandler(lmSearch, [](Failure) {});
}

void ModbusLink::startSearch() {
  // A click parked behind the reply the search now takes the line from was
  // meant for the address in use before it; the search moves that address,
  // and while it runs the click's own handler would refuse to send. It is
  // dropped, not kept for later.
  dropParkedCommand();
  s_.DeviceAddress = 0;
  startSequence(lmSearch, 5);
}

void ModbusLink::endSearch(SearchEnd how) {
  s_.LinkMode = lmIdle;
  v_.events.searchEnded(how);
}

void ModbusLink::abandonSequence() {
  const uint8_t mode = s_.LinkMode;
  s_.LinkMode = lmIdle;
  s_.ParamsLoading = 0; // the step's read never went out
  timerProgramm_->setEnabled(false);
  if (mode == lmSearch)
    v_.events.searchEnded(SearchEnd::CouldNotSend);
  else
    v_.events.sequenceEnded(mode);
}

void ModbusLink::TeTabSheet3Hide() {
  s_.SavedLinkMode = s_.LinkMode;
  s_.LinkMode = lmIdle;
}

void ModbusLink::TeTabSheet3Show() {
  if (s_.SavedLinkMode != lmIdle) {
    s_.LinkMode = s_.SavedLinkMode;
    timerProgramm_->setInterval(20);
    // A reply still awaited (the read of the page just left) is handled
    // first: the end of its transaction runs the step.
    timerProgramm_->setEnabled(!timerRx_->enabled());
  }
  s_.SavedLinkMode = lmIdle;
}

} // namespace tavir
