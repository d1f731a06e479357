// The zone setpoints of the special page, shared with edition V1.03's
// calibration page: eighteen setpoint buttons in two groups (variants -00..-03
// and -04), one value field, and its read and write buttons. The field is
// also where the ADC readings land, so a reading can be written back as a
// setpoint without retyping it.
#pragma once
#include "window/setpoint_field.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>

class QGroupBox;
class QObject;
class QPushButton;
class QRadioButton;
class QWidget;

namespace tavir {

class TForm1;

class SetpointsGroup {
public:
  static constexpr int kPerGroup = 9;

  // Builds the groups, the field and the buttons into page at their places.
  SetpointsGroup(TForm1& form, QWidget* page);
  ~SetpointsGroup();

  void UncheckVariant00Setpoints();
  void UncheckVariant04Setpoints();
  void BUTT_K6Click();
  void BUTT_K7Click();
  // Decoder of a one-register read whose value belongs in the field (the
  // setpoint read, the ADC readings): returns the kind it handled.
  uint8_t DecodeValueToSetpoint();

  QGroupBox* TeGroupBox3 = nullptr; // "  ИСП. 00 - 03  "
  QGroupBox* TeGroupBox5 = nullptr; // "  ИСП. 04  "
  std::array<QRadioButton*, kPerGroup> RB{}; // RB_01 .. RB_09
  std::array<QRadioButton*, kPerGroup> RC{}; // RC_01 .. RC_09
  SetpointField* TeSpinEdit3 = nullptr;
  QPushButton* BUTT_K6 = nullptr;
  QPushButton* BUTT_K7 = nullptr;

private:
  QGroupBox* buildGroup(QWidget* page, const char* name, const QString& caption, int left, const char* prefix,
                        std::array<QRadioButton*, kPerGroup>& buttons, bool variant04);
  void select(int index, bool variant04);
  void writeSetpoint(uint16_t reg, uint16_t value);
  static void uncheck(const std::array<QRadioButton*, kPerGroup>& buttons);

  TForm1& form_;
  std::unique_ptr<QObject> context_; // the controls' connections end with the group
};

} // namespace tavir
