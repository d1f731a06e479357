/*
 * Simulated time for tests. Each VirtualTimer registers with its clock and keeps its own due time
 * and an arming sequence number, while callAfter queues one-off calls under the same clock-wide
 * sequence. step fires the earliest due event, breaking ties by that sequence, and advance and
 * advanceUntil repeat step within a time limit. A timer unregisters through its clock on
 * destruction, so it must not outlive the clock.
 */
#include "platform/virtual_clock.h"

#include <algorithm>
#include <limits>

namespace tavir {

class VirtualTimer : public Timer {
public:
  VirtualTimer(VirtualClock& clock, int intervalMs) : clock_(clock), interval_(intervalMs) {
    clock_.timers_.push_back(this);
  }
  ~VirtualTimer() override {
    auto& v = clock_.timers_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  void setEnabled(bool on) override {
    // Enabling a timer that already runs keeps its due time, so repeated setEnabled(true) never
    // pushes it back.
    if (on && !enabled_) {
      enabled_ = true;
      arm();
    } else if (!on) {
      enabled_ = false;
    }
  }
  bool enabled() const override { return enabled_; }
  void setInterval(int ms) override {
    if (ms == interval_) return; // the same interval leaves a running timer as it was
    interval_ = ms;
    if (enabled_) arm();
  }
  int interval() const override { return interval_; }

  void arm() {
    // An interval of zero or less still falls due 1 ms later: at now 100 with interval 0, due is
    // 101, so such a timer cannot fire at one moment forever and stall advance.
    due_ = clock_.now_ + std::max(interval_, 1);
    seq_ = ++clock_.seq_;
  }
  void fireNow() {
    // Arming before the handler runs lets a handler that disables the timer or changes its
    // interval override the due time set here.
    arm(); // a periodic timer comes round again unless its handler stops it
    fire();
  }

  VirtualClock& clock_;
  int interval_;
  bool enabled_ = false;
  long long due_ = 0;
  unsigned long long seq_ = 0;
};

VirtualClock::VirtualClock() = default;
VirtualClock::~VirtualClock() = default;

std::unique_ptr<Timer> VirtualClock::createTimer(const char* name, int intervalMs) {
  auto t = std::make_unique<VirtualTimer>(*this, intervalMs);
  t->setName(name);
  return t;
}

void VirtualClock::callAfter(long long delayMs, std::function<void()> fn) {
  // A negative delay is clamped to zero, so the call runs at the current time.
  calls_.push_back({now_ + std::max(0LL, delayMs), ++seq_, std::move(fn)});
}

bool VirtualClock::nextDue(long long limit, long long& when) {
  when = std::numeric_limits<long long>::max();
  for (auto* t : timers_)
    if (t->enabled_) when = std::min(when, t->due_);
  for (auto& c : calls_) when = std::min(when, c.when);
  return when <= limit;
}

bool VirtualClock::step() {
  long long when;
  // The limit is one below the maximum so that with nothing enabled or queued, when stays at the
  // maximum and step returns false.
  if (!nextDue(std::numeric_limits<long long>::max() - 1, when)) return false;
  now_ = std::max(now_, when);
  // Earliest event first; among events due at the same moment, the one armed first.
  VirtualTimer* timer = nullptr;
  for (auto* t : timers_)
    if (t->enabled_ && t->due_ == when && (!timer || t->seq_ < timer->seq_)) timer = t;
  auto call = calls_.end();
  for (auto it = calls_.begin(); it != calls_.end(); ++it)
    if (it->when == when && (call == calls_.end() || it->seq < call->seq)) call = it;
  // A call beats a timer due at the same moment only if it was scheduled before the timer was last
  // armed.
  if (call != calls_.end() && (!timer || call->seq < timer->seq_)) {
    auto fn = std::move(call->fn);
    calls_.erase(call);
    fn();
  } else if (timer) {
    timer->fireNow();
  }
  return true;
}

void VirtualClock::advance(long long ms) {
  const long long end = now_ + ms;
  long long when;
  while (nextDue(end, when)) step();
  now_ = end;
}

bool VirtualClock::advanceUntil(const std::function<bool()>& pred, long long limitMs) {
  const long long end = now_ + limitMs;
  long long when;
  while (!pred()) {
    if (!nextDue(end, when)) {
      // With nothing more due inside the limit, time jumps to the end and pred is asked once more.
      now_ = end;
      return pred();
    }
    step();
  }
  return true;
}

} // namespace tavir
