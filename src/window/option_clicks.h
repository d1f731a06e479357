// The user's clicks on a page's option controls (check boxes and radio
// groups that stand for registers of the panel), from the click until the
// write that carries it is on the line: what keeps a page from showing a
// setting the panel never got.
#pragma once
#include "link/modbus_link.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QObject;

namespace tavir {

class TForm1;

// A click that has to wait (parked behind an awaited reply, or inside a
// sequence until its write) is taken back as soon as it can no longer be
// written: its replay displaced by a later parked command, called off, or
// dropped when it came; its sequence replaced or ended before the write. The
// control then shows again what it showed before the click. A write that
// went out keeps the click, whatever the panel answered. Changes made from
// code are left alone.
class OptionClicks {
public:
  using Alive = std::function<bool()>;
  // What a control showed before a click, and how to show that again
  // without it being taken for a click. A radio group is one control.
  struct Before {
    const QObject* control = nullptr; // the check box, or the radio group
    std::function<void()> show;
  };
  // The other state of a box the user has just clicked, put back with its
  // signals held.
  static Before before(QCheckBox* box);

  explicit OptionClicks(TForm1& form);
  ~OptionClicks();

  TForm1& form() { return form_; }
  // Takes back at once the box's user clicks that the handlers dropped
  // because nothing can be written now.
  void watch(QCheckBox* box, QObject* context);
  // The busy gate for a click handler that has made its own tests: true when
  // it may write now; false when it has been parked, the click waiting for
  // the replay.
  bool enter(Before before, ModbusLink::Handler self);
  // The click waits for the write of the sequence just started for it: while
  // no later one has been started for a click here, that sequence runs in
  // one of modes (those before its write) or stands suspended in one behind
  // the status page, and also() holds.
  int waitForSequence(Before before, std::vector<uint8_t> modes, Alive also = {});
  // The click's write is on the line; every click of the control, for the second.
  void written(int click);
  void written(const QObject* control);
  // Takes back the waiting clicks that can no longer be written.
  void reconcile();

private:
  struct Click {
    int id;
    Before before;
    Alive alive;
  };
  void add(int click, Before before, Alive alive);
  void lose(int click);

  TForm1& form_;
  std::vector<Click> waiting_; // oldest first
  int lastId_ = 0;
  int sequences_ = 0; // started for clicks so far
  std::unique_ptr<Timer> watch_; // looks at the waiting clicks while there are any
};

} // namespace tavir
