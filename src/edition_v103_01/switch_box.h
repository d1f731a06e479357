// A check box that stands for one register of the panel: checked is 1,
// unchecked 0, written the moment it is clicked. The special page's power
// control and output lock are made of them. Here too is what keeps every box
// of the page from showing a setting the panel did not get.
#pragma once
#include "link/modbus_link.h"

#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QObject;
class QWidget;

namespace tavir {

class TForm1;

// The user's clicks on the page's boxes, from the click until the write that
// carries it is on the line. A click the page cannot write now (the search
// runs, or a reply that re-fills the page is awaited) is taken back at once.
// A click that has to wait (parked behind an awaited reply, or in the matrix
// sequence until its write) is taken back as soon as it can no longer be
// written: its replay displaced by a later parked command or dropped when it
// came, its sequence replaced or ended before the write. The box then shows
// again what it showed before the click. Changes made from code are left alone.
class BoxClicks {
public:
  using Alive = std::function<bool()>;

  explicit BoxClicks(TForm1& form);
  ~BoxClicks();

  TForm1& form() { return form_; }
  // Takes back the box's user clicks that cannot be written now.
  void watch(QCheckBox* box, QObject* context);
  // The busy gate for a box's click handler, which has made its own tests:
  // true when it may write now; false when it has been parked, its click
  // waiting for the replay.
  bool enter(QCheckBox* box, ModbusLink::Handler self);
  // The click on box waits for a sequence's write while alive() holds.
  int waitFor(QCheckBox* box, Alive alive);
  // The click's write is on the line; every click of box, for the second.
  void written(int click);
  void written(QCheckBox* box);
  // Takes back the waiting clicks that can no longer be written.
  void reconcile();

private:
  struct Click {
    int id;
    QCheckBox* box;
    bool before; // what the box showed before the click
    Alive alive;
  };
  void add(int click, QCheckBox* box, Alive alive);
  void lose(int click);

  TForm1& form_;
  std::vector<Click> waiting_; // oldest first
  int lastId_ = 0;
  std::unique_ptr<Timer> watch_; // looks at the waiting clicks while there are any
};

struct SwitchBox {
  const char* name;
  uint16_t reg;
  QString caption; // on the box itself; the power rows carry theirs as labels beside
  QString hint;
  QRect at;        // within its group
};

// Builds the box and ties its click to the register write; the connection
// ends with context.
QCheckBox* makeSwitchBox(BoxClicks& clicks, QWidget* parent, const SwitchBox& row, QObject* context);

// The click handler (CB_F0Click, CB_F1Click, CB_F2Click, CB_G0Click): writes
// the box's state at the moment it runs, a parked click at its replay.
void switchBoxClick(BoxClicks& clicks, QCheckBox* box, uint16_t reg);

} // namespace tavir
