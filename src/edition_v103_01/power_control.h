// The special page's power control group: fault control of the mains and
// battery inputs, and the switch that stops power faults from latching.
#pragma once
#include <memory>

class QCheckBox;
class QGroupBox;
class QObject;
class QWidget;

namespace tavir {

class OptionClicks;

class PowerControl {
public:
  PowerControl(OptionClicks& clicks, QWidget* page);
  ~PowerControl();

  QGroupBox* TeGroupBox16 = nullptr;
  QCheckBox* CB_F0 = nullptr; // register 69, mains input
  QCheckBox* CB_F1 = nullptr; // register 70, battery input
  QCheckBox* CB_F2 = nullptr; // register 73, power faults not latched

private:
  std::unique_ptr<QObject> context_;
};

} // namespace tavir
