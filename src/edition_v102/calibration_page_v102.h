// The window's handlers for the loop-calibration frame of edition V.1.02
// (Frame61TeButton1Click and the rest): the register a radio option chooses,
// its read and write, the write-enable word and the two loop-mode commands,
// all without the busy gate, each waiting for the line; and the reply to a
// read, which fills the value box and, for a loop threshold or a loop's ADC
// value, logs the loop resistance it stands for.
#pragma once
#include "edition_v102/link_v102.h"
#include "link/link_state.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class QObject;
class QPushButton;

namespace tavir::v102 {

class TForm1;

// The log line for a reading k of a loop: R0 × 1024 / k − R0 in kΩ, R0 being
// 665 Ω, or 1330 Ω for variant -04, worked in single precision.
QString LoopResistanceLine(uint16_t k, bool variant04);

class CalibrationPage {
public:
  explicit CalibrationPage(TForm1& form);
  ~CalibrationPage();

  void Frame61TeButton1Click(); // "ШЛЕЙФ - 12V"
  void Frame61TeButton2Click(); // "ШЛЕЙФ - 24V"
  void Frame61TeButton3Click(); // "ЗАПИСЬ"
  void Frame61TeButton4Click(); // "РАЗРЕШИТЬ ЗАПИСЬ"
  void Frame61TeButton5Click(); // "ЧТЕНИЕ"
  // Frame61TeRadioButton1Click .. Frame61TeRadioButton23Click, by index 0..22
  void radioClick(int index);

  // The reply to "ЧТЕНИЕ".
  void DecodeCalibrationValue(const ReplyView& reply);

  // Every handler by its name, "Frame61TeButton1Click" and so on.
  const std::function<void()>& handler(const QString& name) const { return handlers_.at(name); }

  // The register "ЧТЕНИЕ" and "ЗАПИСЬ" address; the checked option's.
  uint8_t CalibRegister;

private:
  static LinkV102::Click clickOf(QPushButton* button);
  void sendWrite(uint16_t reg, uint16_t value);

  TForm1& form_;
  std::unique_ptr<QObject> context_; // receiver of the frame's clicks
  std::map<QString, std::function<void()>> handlers_;
};

} // namespace tavir::v102
