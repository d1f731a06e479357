// The "СПЕЦ.ПРОГР." page of edition V1.03-01, composed of its groups: the
// setpoints, the ADC readings and the delay bars that edition V1.03's
// calibration page shares, and this edition's own control matrix and power
// control. The page reads registers 0..73 in one request each time it is
// shown or asked to, and fills the delays, matrix and switches from it.
#pragma once
#include "window/main_window.h"

#include <memory>

class QGroupBox;
class QPushButton;

namespace tavir {

class SetpointsGroup;
class AdcGroup;
class DelayBars;
class OptionClicks;
class ControlMatrix;
class PowerControl;

class SpecialPage : public WindowModule {
public:
  explicit SpecialPage(TForm1& form);
  ~SpecialPage() override;

  void TeTabSheet6Show();
  void TeButton1Click();
  // The reply decoder for rkSpecialBlock: registers 0..72, and register 73
  // when the whole block came.
  uint8_t DecodeSpecialBlock();

  QWidget* TeTabSheet6 = nullptr;
  QGroupBox* TeGroupBox15 = nullptr; // "  АСПТ  ": delays and matrix
  QPushButton* TeButton1 = nullptr;  // the block read
  QPushButton* TeButton3 = nullptr;  // sound reset

  std::unique_ptr<SetpointsGroup> setpoints;
  std::unique_ptr<AdcGroup> adc;
  std::unique_ptr<DelayBars> delays;
  std::unique_ptr<OptionClicks> boxClicks; // of the matrix and the switches
  std::unique_ptr<ControlMatrix> matrix;
  std::unique_ptr<PowerControl> power;

private:
  void readBlock(std::function<void()> self, const QString& what);

  TForm1& form_;
  std::unique_ptr<QObject> context_;
};

} // namespace tavir
