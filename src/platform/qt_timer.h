// Timers of the running program, over QTimer on the window's thread.
#pragma once
#include "platform/timer.h"

namespace tavir {

class QtTimerFactory : public TimerFactory {
public:
  QtTimerFactory();
  ~QtTimerFactory() override;
  std::unique_ptr<Timer> createTimer(const char* name, int intervalMs) override;
  long long nowMs() const override;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

} // namespace tavir
