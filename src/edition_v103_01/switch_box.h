// A check box that stands for one register of the panel: checked is 1,
// unchecked 0, written the moment it is clicked. The special page's power
// control and output lock are made of them.
#pragma once
#include <QRect>
#include <QString>
#include <cstdint>

class QCheckBox;
class QObject;
class QWidget;

namespace tavir {

class OptionClicks;

struct SwitchBox {
  const char* name;
  uint16_t reg;
  QString caption; // on the box itself; the power rows carry theirs as labels beside
  QString hint;
  QRect at;        // within its group
};

// Builds the box and ties its click to the register write; the connection
// ends with context.
QCheckBox* makeSwitchBox(OptionClicks& clicks, QWidget* parent, const SwitchBox& row, QObject* context);

// The click handler (CB_F0Click, CB_F1Click, CB_F2Click, CB_G0Click): writes
// the box's state at the moment it runs, a parked click at its replay.
void switchBoxClick(OptionClicks& clicks, QCheckBox* box, uint16_t reg);

} // namespace tavir
