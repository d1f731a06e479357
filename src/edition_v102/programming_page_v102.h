// The "ПРОГРАММИРОВАНИЕ" tab of edition V.1.02 as the window runs it. Shown,
// it reads the loop types (register 12) and, 150 ms after their reply, the
// parameter block (Timer4); a latch switched on is followed, 100 ms after the
// panel has taken it, by a fresh block read (Timer5). Neither read goes out
// once the tab has been left. The window's entries for
// the frame's clicks, "Frame21TeButton1Click" and the rest, each pass their
// click on to the frame's handler of the same control.
#pragma once
#include "platform/timer.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>

class QObject;

namespace tavir::v102 {

class TForm1;

class ProgrammingPage {
public:
  static constexpr int kTimer4Ms = 150;
  static constexpr int kTimer5Ms = 100;

  ProgrammingPage(TForm1& form, TimerFactory& timers);
  ~ProgrammingPage();

  void TeTabSheet2Show();
  void Timer4Timer(); // the block after the loop types
  void Timer5Timer(); // the block after a latch write
  // Another tab is shown: a block read still to come does not go out.
  void TabLeft();

  Timer& Timer4() { return *timer4_; }
  Timer& Timer5() { return *timer5_; }

  // The window's entry for a click on the frame, by its name.
  const std::function<void()>& handler(const QString& name) const { return entries_.at(name); }

private:
  void chainStep();

  TForm1& form_;
  // Receiver of the frame's click signals: the bindings end with the page.
  std::unique_ptr<QObject> context_;
  std::unique_ptr<Timer> timer4_;
  std::unique_ptr<Timer> timer5_;
  std::map<QString, std::function<void()>> entries_;
};

} // namespace tavir::v102
