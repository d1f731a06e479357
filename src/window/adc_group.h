// The ADC readings of the special page, shared with edition V1.03's
// calibration page: one button per loop, each reading the loop's raw ADC
// value into the setpoint field and then the panel variant for the loop
// resistance line, and one button for the supply control channel. A press
// while any reply is awaited waits behind it, as a command does.
#pragma once
#include <QRect>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class QGroupBox;
class QObject;
class QPushButton;
class QWidget;

namespace tavir {

class TForm1;
class SetpointsGroup;

class AdcGroup {
public:
  // Where the group and its buttons stand: the editions arrange them differently.
  struct Layout {
    QRect group;                  // within the page
    std::array<QRect, 5> buttons; // BUTT_K1..BUTT_K4 (loops), BUTT_K5 (supply), within the group
  };

  // Readings are shown in the setpoint group's field; the resistance is
  // computed from what that field holds.
  AdcGroup(TForm1& form, QWidget* page, const Layout& layout, SetpointsGroup& setpoints);
  ~AdcGroup();

  // BUTT_K1Click .. BUTT_K4Click, loop 1..4
  void loopClick(int loop);
  void BUTT_K5Click();
  // Decoder of the variant read that closes a loop reading: logs the loop
  // resistance from that loop's reading, or rejects a variant it has no
  // scale for.
  uint8_t DecodeLoopResistance();

  QGroupBox* TeGroupBox11 = nullptr;
  std::array<QPushButton*, 5> BUTT_K{}; // BUTT_K1 .. BUTT_K5

private:
  TForm1& form_;
  SetpointsGroup& setpoints_;
  std::unique_ptr<QObject> context_;
  // The reading of the loop whose sequence runs, once its reply came.
  std::optional<int> loopReading_;
};

} // namespace tavir
