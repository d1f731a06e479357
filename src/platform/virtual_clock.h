// A clock that only moves when a test advances it. Due timers fire in time
// order (ties in the order they were armed), so a 500 ms polling cycle or a
// 247-address search runs in microseconds and always the same way.
#pragma once
#include "platform/timer.h"

#include <functional>
#include <vector>

namespace tavir {

class VirtualClock : public TimerFactory {
public:
  VirtualClock();
  ~VirtualClock() override;
  std::unique_ptr<Timer> createTimer(const char* name, int intervalMs) override;
  long long nowMs() const override { return now_; }

  // Moves time forward by ms, firing every timer and every scheduled call that
  // falls due on the way, each at its own time.
  void advance(long long ms);
  // Moves time to the next due event and fires it; false when nothing is due.
  bool step();
  // Advances until pred() holds or limitMs have passed; returns pred().
  bool advanceUntil(const std::function<bool()>& pred, long long limitMs);
  // A one-off call at now + delayMs (the simulated panel's replies use it).
  void callAfter(long long delayMs, std::function<void()> fn);

private:
  friend class VirtualTimer;
  bool nextDue(long long limit, long long& when);
  long long now_ = 0;
  unsigned long long seq_ = 0;
  std::vector<class VirtualTimer*> timers_;
  struct Call {
    long long when;
    unsigned long long seq;
    std::function<void()> fn;
  };
  std::vector<Call> calls_;
};

} // namespace tavir
