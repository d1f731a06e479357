// The timer the link and the window run on. Its rules are the ones the program
// relies on: enabling a running timer does not restart it, changing the
// interval of a running timer restarts it, and the handler may be swapped
// while the program runs (the busy gate parks a command that way).
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace tavir {

class Timer {
public:
  virtual ~Timer() = default;
  virtual void setEnabled(bool on) = 0;
  virtual bool enabled() const = 0;
  virtual void setInterval(int ms) = 0;
  virtual int interval() const = 0;
  void setOnTimer(std::function<void()> handler) { onTimer_ = std::move(handler); }
  const std::function<void()>& onTimer() const { return onTimer_; }
  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }

protected:
  // Called by the implementation when the timer is due. A timer keeps firing
  // every interval until it is disabled, as a VCL timer does.
  void fire() {
    if (onTimer_) {
      auto handler = onTimer_; // the handler may replace itself while it runs
      handler();
    }
  }

private:
  std::function<void()> onTimer_;
  std::string name_;
};

class TimerFactory {
public:
  virtual ~TimerFactory() = default;
  virtual std::unique_ptr<Timer> createTimer(const char* name, int intervalMs) = 0;
  // Milliseconds since an arbitrary start; only differences count.
  virtual long long nowMs() const = 0;
};

} // namespace tavir
