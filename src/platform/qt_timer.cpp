/*
 * Backs the program's timers with QTimer. Each timer the factory makes wraps one QTimer whose
 * timeout calls the base class's fire, and nowMs counts milliseconds since the factory was built.
 */
#include "platform/qt_timer.h"

#include <QElapsedTimer>
#include <QTimer>

namespace tavir {
namespace {

class QtTimer : public Timer {
public:
  QtTimer(const char* name, int intervalMs) {
    timer_.setObjectName(QString::fromLatin1(name));
    // PreciseTimer asks for millisecond accuracy instead of the coarse type's looser timing.
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(intervalMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] { fire(); });
  }
  void setEnabled(bool on) override {
    // An already running timer is left alone, so enabling it again does not push its next timeout
    // back.
    if (on && !timer_.isActive())
      timer_.start();
    else if (!on)
      timer_.stop();
  }
  bool enabled() const override { return timer_.isActive(); }
  void setInterval(int ms) override {
    // A new interval restarts a running timer (QTimer does that); the same
    // interval again leaves it running as it was.
    if (ms != timer_.interval()) timer_.setInterval(ms);
  }
  int interval() const override { return timer_.interval(); }

private:
  QTimer timer_;
};

} // namespace

struct QtTimerFactory::Impl {
  QElapsedTimer clock;
};

QtTimerFactory::QtTimerFactory() : impl_(std::make_unique<Impl>()) { impl_->clock.start(); }
QtTimerFactory::~QtTimerFactory() = default;

std::unique_ptr<Timer> QtTimerFactory::createTimer(const char* name, int intervalMs) {
  auto t = std::make_unique<QtTimer>(name, intervalMs);
  t->setName(name);
  return t;
}

long long QtTimerFactory::nowMs() const { return impl_->clock.elapsed(); }

} // namespace tavir
