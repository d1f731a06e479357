// The loop-calibration frame of edition V.1.02, Frame61 on "КАЛИБРОВКА
// ШЛЕЙФОВ": the 12 V and 24 V threshold groups with their loop-mode buttons,
// the ADC group with "исп.04", and the value group with its box and the read,
// write and write-enable buttons. The frame only holds its controls, built
// from the table below; the window handles their clicks (calibration_page).
#pragma once
#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tavir::v102 {

namespace calib {

enum Group { k12V, k24V, kAdc, kGroups };

// One radio option: TeRadioButton1 .. TeRadioButton23 in number order.
struct Option {
  Group group;
  QString caption;
  uint16_t reg;    // the calibration register it selects
  QRect at;        // within its group box
  bool resistance; // a reading of it stands for a loop resistance
};

const std::vector<Option>& options();

} // namespace calib

class TFrame6 : public QWidget {
  Q_OBJECT
public:
  static constexpr int kValueBoxLength = 4;

  explicit TFrame6(QWidget* parent);

  QGroupBox* TeGroupBox1 = nullptr; // caption-less, around the other four
  QGroupBox* TeGroupBox2 = nullptr; // 12 V thresholds
  QGroupBox* TeGroupBox3 = nullptr; // 24 V thresholds
  QGroupBox* TeGroupBox4 = nullptr; // ADC
  QGroupBox* TeGroupBox5 = nullptr; // the value
  QPushButton* TeButton1 = nullptr; // "ШЛЕЙФ - 12V"
  QPushButton* TeButton2 = nullptr; // "ШЛЕЙФ - 24V"
  QPushButton* TeButton3 = nullptr; // "ЗАПИСЬ"
  QPushButton* TeButton4 = nullptr; // "РАЗРЕШИТЬ ЗАПИСЬ"
  QPushButton* TeButton5 = nullptr; // "ЧТЕНИЕ"
  QCheckBox* TeCheckBox5 = nullptr; // "исп.04"
  QLineEdit* TeMemo1 = nullptr;     // the value box
  QList<QRadioButton*> RadioButtons;     // TeRadioButton1 .. TeRadioButton23
  QButtonGroup* RadioGroups[calib::kGroups] = {}; // the options of each group box
};

} // namespace tavir::v102
