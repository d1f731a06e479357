// The "КАЛИБРОВКА" page of edition V1.03: the setpoints (read only), the ADC
// readings and the four extinguishing delays, which the page reads for
// itself each time it is shown.
#pragma once
#include "window/main_window.h"

#include <memory>

namespace tavir {

class SetpointsGroup;
class AdcGroup;
class DelayBars;

class CalibrationPage : public WindowModule {
public:
  explicit CalibrationPage(TForm1& form);
  ~CalibrationPage() override;

  void TeTabSheet6Show();
  // The reply decoder for rkDelayBlock: registers 40..43 onto the bars,
  // their codes taken as they come.
  uint8_t DecodeAsptDelays();

  QWidget* TeTabSheet6 = nullptr;
  std::unique_ptr<SetpointsGroup> setpoints;
  std::unique_ptr<AdcGroup> adc;
  std::unique_ptr<DelayBars> delays;

private:
  TForm1& form_;
};

} // namespace tavir
