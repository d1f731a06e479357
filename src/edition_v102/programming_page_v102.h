// The "ПРОГРАММИРОВАНИЕ" tab of edition V.1.02 as the window runs it. Shown,
// it reads the loop types (register 12) and, 150 ms after their reply, the
// parameter block (Timer4); a latch switched on is followed, 100 ms after the
// panel has taken it, by a fresh block read (Timer5). Each read waits for
// the line. A read belongs to the visit of the tab that asked for it: once
// the tab has been left, none of that visit's reads goes out, and the loop
// types of an earlier visit start no block read. The window's entries for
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
  // The loop types have been shown: the block follows if they are this
  // visit's own.
  void LoopTypesShown();
  void Timer4Timer(); // the block after the loop types
  void Timer5Timer(); // the block after a latch write
  // Another tab is shown: a block read still to come does not go out.
  void TabLeft();

  Timer& Timer4() { return *timer4_; }
  Timer& Timer5() { return *timer5_; }

  // The window's entry for a click on the frame, by its name.
  const std::function<void()>& handler(const QString& name) const { return entries_.at(name); }

private:
  void chainStep(int visit);

  TForm1& form_;
  // Receiver of the frame's click signals: the bindings end with the page.
  std::unique_ptr<QObject> context_;
  std::unique_ptr<Timer> timer4_;
  std::unique_ptr<Timer> timer5_;
  std::map<QString, std::function<void()>> entries_;
  int visit_ = 0;           // counts the times the tab has been left
  int loopTypesVisit_ = -1; // the visit whose loop types were last asked for
};

} // namespace tavir::v102
