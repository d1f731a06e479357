#include "common/register_map.h"
#include "common/texts.h"
#include "link/modbus_link.h"

namespace tavir {

int ModbusLink::BeginCommand(Handler self, const QString& what) {
  const bool bound = boundStepNext();
  if (s_.LinkMode != lmIdle && !bound) {
    timerProgramm_->setEnabled(false);
    timerProgramm_->setInterval(20);
  }
  // Sent now, the click's frame would be answered by the reply still on its
  // way, or take the rest of a reply already arriving for its own; and
  // between an unlock and its write it would lock the panel again.
  if (timerRx_->enabled() || bound) {
    park(std::move(self), what);
    return 1;
  }
  dropParked(what);
  timerProgramm_->setInterval(500);
  return 0;
}

void ModbusLink::park(Handler self, const QString& what) {
  dropParked(what); // at most one waits: the later click takes its place
  parked_ = Parked{std::move(self), what, aimNow()};
  timerWait_->setOnTimer([this] { replayParked(); });
  s_.CommandDeferred = 1;
}

void ModbusLink::replayParked() {
  timerWait_->setEnabled(false);
  if (!parked_) return;
  Parked click = std::move(*parked_);
  parked_.reset();
  s_.CommandDeferred = 0;
  const int sendings = sendings_, starts = starts_;
  // A click belongs to the panel it was made for: an address write's echo,
  // a factory reset, the address box or another port since then would send
  // it to a panel nobody aimed it at.
  if (const QString why = aimChange(click.aim, aimNow()); !why.isEmpty()) {
    noteNotSent(click.what, why);
  } else {
    click.self();
    const bool wentOn = sendings_ != sendings || starts_ != starts || s_.CommandDeferred == 1;
    if (!wentOn) noteNotSent(click.what, text::kNotSentNow);
  }
  // A replay that sent nothing: the sequence the gate held goes on, instead
  // of standing still.
  if (s_.LinkMode != lmIdle && s_.CommandDeferred == 0 && !timerRx_->enabled() && !timerProgramm_->enabled())
    timerProgramm_->setEnabled(true);
  showNotesIfNothingFollows();
}

void ModbusLink::releaseParked() {
  if (s_.CommandDeferred == 0 || timerRx_->enabled() || boundStepNext()) return;
  s_.CommandDeferred = 0;
  timerWait_->setEnabled(true);
}

void ModbusLink::dropParked(const QString& by) {
  timerWait_->setEnabled(false);
  timerWait_->setOnTimer({});
  s_.CommandDeferred = 0;
  if (!parked_) return;
  // Let go of the handler: whoever watches the click sees it gone.
  const QString what = parked_->what;
  parked_.reset();
  // A second click of the same control stands for it: nothing of it is lost.
  if (what != by) noteNotSent(what, text::kNotSentReplaced);
}

bool ModbusLink::boundStepNext() const {
  if (s_.LinkMode == lmIdle) return false;
  const auto it = steps_.find(s_.LinkMode);
  return it != steps_.end() && it->second.bound;
}

void ModbusLink::noteNotSent(const QString& what, const QString& why) {
  if (!what.isEmpty()) notes_.append(text::notSent(what, why));
}

void ModbusLink::showNotes() {
  for (const QString& note : std::as_const(notes_)) v_.log.add(note);
  notes_.clear();
}

void ModbusLink::showNotesIfNothingFollows() {
  // Nothing more goes out for now: the notes follow the last exchange.
  if (!timerRx_->enabled() && !timerWait_->enabled() && !timerProgramm_->enabled() && s_.CommandDeferred == 0)
    showNotes();
}

bool ModbusLink::enter(Handler self, int tests, const QString& what) {
  if ((tests & kNotDuringSearch) && s_.LinkMode == lmSearch) return false;
  if ((tests & kNotWhileLoading) && s_.ParamsLoading == 1) return false;
  return BeginCommand(std::move(self), what) == 0;
}

bool ModbusLink::command(Handler self, const Request& request, int tests, const QString& what) {
  if (!enter(std::move(self), tests, what)) return false;
  send(request);
  return true;
}

void ModbusLink::startSequence(uint8_t mode, int firstStepMs, const QString& what) {
  s_.LinkMode = mode;
  sequenceAim_ = aimNow();
  sequenceWhat_ = what;
  ++starts_;
  timerProgramm_->setInterval(firstStepMs);
  timerProgramm_->setEnabled(true);
}

void ModbusLink::Timer_ProgrammTimer() {
  timerProgramm_->setEnabled(false);
  // A reply awaited is handled first; the end of its transaction brings the
  // step back.
  if (timerRx_->enabled()) return;
  auto it = steps_.find(s_.LinkMode);
  if (it == steps_.end()) {
    releaseParked(); // the sequence was stopped or suspended meanwhile
    return;
  }
  const Step step = it->second; // a step may replace the table entry it runs from
  if (!step.followsLink) {
    if (const QString why = aimChange(sequenceAim_, aimNow()); !why.isEmpty()) {
      noteNotSent(sequenceWhat_, why);
      abandonSequence();
      showNotes();
      return;
    }
  }
  const std::optional<Request> request = step.request();
  if (!request) {
    releaseParked();
    return;
  }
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
  setStep(lmWriteTarget, {.request = target(rkNone), .next = lmIdle, .bound = true});
  setStep(lmUnlockReset, {fixed(unlock), lmFactoryReset});
  // The reset word's echo switches both sides to the factory address and speed.
  setStep(lmFactoryReset, {.request = fixed(Request::write(reg::kFactoryReset, word::kFactoryReset, rkStatus)),
                           .next = lmReloadAfterReset,
                           .pauseMs = 500,
                           .bound = true});
  setStep(lmReloadAfterReset, {fixed(reload), lmIdle});
  setStep(lmWriteThenReload, {target(rkNone), lmReloadParameters});
  setStep(lmReloadParameters, {fixed(reload), lmIdle});
  setStep(lmCyclicStatus, {.request = fixed(Request::read(reg::kStatusBlock, rkStatus, true)),
                           .next = lmCyclicStatus,
                           .pauseMs = 500,
                           .followsLink = true});
  setStep(lmSearch, {.request = [this]() -> std::optional<Request> {
                       if (s_.DeviceAddress >= 247) {
                         // Resumed after its last probe had been answered as a one-shot.
                         ReportLinkError(254);
                         return std::nullopt;
                       }
                       ++s_.DeviceAddress;
                       v_.events.searchProgress(s_.DeviceAddress);
                       return Request::read(reg::kProbe, rkSearchProbe);
                     },
                     .next = lmSearch,
                     .followsLink = true});
  // A failed probe is no find: the next probe follows. The end after the
  // last address is the end of transaction's, whatever the probe got back.
  setFailureHandler(lmSearch, [](Failure) {});
}

void ModbusLink::startSearch() {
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
  releaseParked();
}

void ModbusLink::TeTabSheet3Hide() {
  s_.SavedLinkMode = s_.LinkMode;
  savedAim_ = sequenceAim_;
  savedWhat_ = sequenceWhat_;
  s_.LinkMode = lmIdle;
}

void ModbusLink::TeTabSheet3Show() {
  if (s_.SavedLinkMode != lmIdle) {
    s_.LinkMode = s_.SavedLinkMode;
    sequenceAim_ = savedAim_;
    sequenceWhat_ = savedWhat_;
    timerProgramm_->setInterval(20);
    // A reply still awaited (the read of the page just left) is handled
    // first: the end of its transaction runs the step.
    timerProgramm_->setEnabled(!timerRx_->enabled());
  }
  s_.SavedLinkMode = lmIdle;
}

} // namespace tavir
