/*
 * Builds the loop-calibration frame's controls from a fixed table. calib::options() lists 23 radio
 * options, each with its group, caption, register, position and whether its reading means a loop
 * resistance. The TFrame6 constructor first makes the group boxes, buttons and column labels. It
 * then turns each table row, in order, into a radio button inside its group's box and
 * QButtonGroup, named TeRadioButton1 onward. Every child object name carries the "Frame61."
 * prefix.
 */
#include "edition_v102/calibration_frame_v102.h"
#include "window/plain_label.h"

#include "common/register_map.h"
#include "common/texts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace tavir::v102 {

namespace calib {

namespace {
// Columns start 96 px apart; a 92 px width leaves a 4 px gap, for example 24 + 92 = 116 before the
// passive column at 120.
constexpr int kActiveX = 24;
constexpr int kPassiveX = 120;
constexpr int kSupplyX = 216;
constexpr int kColumnWidth = 92; // up to the next column
constexpr int kSupplyWidth = 121;

// Line n of a threshold group's columns, and of the ADC group's.
QRect threshold(int x, int n, int width = kColumnWidth) { return {x, 64 + 16 * n, width, 17}; }
// ADC rows share x = 24 and take an explicit y, because the supply row sits lower, at 104 instead
// of 96.
QRect adc(int y, int width = kColumnWidth) { return {24, y, width, 17}; }

using reg::kAdcBattery, reg::kAdcLoop1, reg::kSetpoint24V, reg::kSetpointActive12V, reg::kSetpointBattery12V,
    reg::kSetpointBattery24V, reg::kSetpointPassive12V;
// The four active 24 V thresholds use kSetpoint24V through +3, so the passive ones use +4 through
// +7.
constexpr uint16_t kSetpointPassive24V = kSetpoint24V + 4;
} // namespace

const std::vector<Option>& options() {
  using text::kCalibActiveOptions, text::kCalibPassiveOptions, text::kCalibSupplyBoundary;
  // The vector is built once, on the first call. Its row order fixes each radio button's number
  // and the index that RadioButtons and radioClick use. Rows 0–8 are 12 V, 9–17 are 24 V and 18–22
  // are ADC.
  static const std::vector<Option> o = {
      // 12 V loops: the highest resistance has the lowest register.
      {k12V, kCalibActiveOptions[0], kSetpointActive12V + 3, threshold(kActiveX, 0), true},
      {k12V, kCalibActiveOptions[1], kSetpointActive12V + 2, threshold(kActiveX, 1), true},
      {k12V, kCalibActiveOptions[2], kSetpointActive12V + 1, threshold(kActiveX, 2), true},
      {k12V, kCalibActiveOptions[3], kSetpointActive12V, threshold(kActiveX, 3), true},
      {k12V, kCalibPassiveOptions[0], kSetpointPassive12V + 3, threshold(kPassiveX, 0), true},
      {k12V, kCalibPassiveOptions[1], kSetpointPassive12V + 2, threshold(kPassiveX, 1), true},
      {k12V, kCalibPassiveOptions[2], kSetpointPassive12V + 1, threshold(kPassiveX, 2), true},
      {k12V, kCalibPassiveOptions[3], kSetpointPassive12V, threshold(kPassiveX, 3), true},
      {k12V, kCalibSupplyBoundary, kSetpointBattery12V, threshold(kSupplyX, 0, kSupplyWidth), false},
      // 24 V loops, the same way.
      {k24V, kCalibActiveOptions[0], kSetpoint24V + 3, threshold(kActiveX, 0), true},
      {k24V, kCalibActiveOptions[1], kSetpoint24V + 2, threshold(kActiveX, 1), true},
      {k24V, kCalibActiveOptions[2], kSetpoint24V + 1, threshold(kActiveX, 2), true},
      {k24V, kCalibActiveOptions[3], kSetpoint24V, threshold(kActiveX, 3), true},
      {k24V, kCalibPassiveOptions[0], kSetpointPassive24V + 3, threshold(kPassiveX, 0), true},
      {k24V, kCalibPassiveOptions[1], kSetpointPassive24V + 2, threshold(kPassiveX, 1), true},
      {k24V, kCalibPassiveOptions[2], kSetpointPassive24V + 1, threshold(kPassiveX, 2), true},
      {k24V, kCalibPassiveOptions[3], kSetpointPassive24V, threshold(kPassiveX, 3), true},
      {k24V, kCalibSupplyBoundary, kSetpointBattery24V, threshold(kSupplyX, 0, kSupplyWidth), false},
      // The live ADC values.
      {kAdc, text::calibAdcLoop(1), kAdcLoop1, adc(32), true},
      {kAdc, text::calibAdcLoop(2), kAdcLoop1 + 1, adc(48), true},
      {kAdc, text::calibAdcLoop(3), kAdcLoop1 + 2, adc(64), true},
      {kAdc, text::calibAdcLoop(4), kAdcLoop1 + 3, adc(80), true},
      {kAdc, text::kCalibSupply, kAdcBattery, adc(104, kSupplyWidth), false},
  };
  // Callers get a reference to the one static table, never a copy.
  return o;
}

} // namespace calib

namespace {
constexpr int kLabelHeight = 14;

// The frame's names repeat the window's own (TeGroupBox1, TeButton1, even
// TeMemo1): as objects they carry the frame's name in front.
QString qualified(const char* name) { return QStringLiteral("Frame61.") + QLatin1String(name); }

// The box is a child of parent, which owns and deletes it.
QGroupBox* makeBox(QWidget* parent, const char* name, QRect at) {
  auto* box = new QGroupBox(parent);
  box->setObjectName(qualified(name));
  box->setGeometry(at);
  return box;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, QRect at) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(qualified(name));
  b->setGeometry(at);
  return b;
}

// All labels share one height; only the width differs per column.
void makeLabel(QWidget* parent, const QString& text, QPoint at, int width) {
  makePlainLabel(parent, text, {at.x(), at.y(), width, kLabelHeight});
}
} // namespace

TFrame6::TFrame6(QWidget* parent) : QWidget(parent) {
  // The frame itself has the bare name. The page strips the dot from a child's name and appends
  // "Click", so "Frame61.TeButton1" maps to handler "Frame61TeButton1Click".
  setObjectName(QStringLiteral("Frame61"));
  setGeometry(8, 0, 731, 449);
  TeGroupBox1 = makeBox(this, "TeGroupBox1", {0, 8, 721, 433});
  TeGroupBox2 = makeBox(TeGroupBox1, "TeGroupBox2", {53, 32, 345, 145});
  TeGroupBox3 = makeBox(TeGroupBox1, "TeGroupBox3", {53, 256, 345, 145});
  TeGroupBox4 = makeBox(TeGroupBox1, "TeGroupBox4", {456, 32, 211, 145});
  TeGroupBox5 = makeBox(TeGroupBox1, "TeGroupBox5", {456, 256, 211, 145});
  // Indexed by calib::Group: k12V → TeGroupBox2, k24V → TeGroupBox3, kAdc → TeGroupBox4. No option
  // belongs to TeGroupBox5.
  QGroupBox* boxes[calib::kGroups] = {TeGroupBox2, TeGroupBox3, TeGroupBox4};

  TeButton1 = makeButton(TeGroupBox2, "TeButton1", text::kCalibLoops12V, {24, 16, 297, 25});
  TeButton2 = makeButton(TeGroupBox3, "TeButton2", text::kCalibLoops24V, {24, 16, 297, 25});
  const QString passive[2] = {text::kCalibPassive12V, text::kCalibPassive24V};
  // g indexes both boxes and passive, relying on k12V being 0 and k24V being 1.
  for (int g : {calib::k12V, calib::k24V}) {
    makeLabel(boxes[g], text::kCalibActive, {24, 48}, 92);
    makeLabel(boxes[g], passive[g], {120, 48}, 92);
    makeLabel(boxes[g], text::kCalibSupply, {216, 48}, 121);
  }
  makeLabel(TeGroupBox4, text::kCalibAdc, {24, 16}, 90);

  // Each box gets its own exclusive button group, so Qt only keeps one checked button per box.
  // radioClick clears the other groups so that one option stays checked across all three.
  for (auto*& group : RadioGroups) group = new QButtonGroup(this);
  const auto& options = calib::options();
  // Button i is named TeRadioButton(i + 1). Index 18 is the first ADC row, after the nine 12 V and
  // nine 24 V rows.
  for (size_t i = 0; i < options.size(); ++i) {
    const calib::Option& o = options[i];
    QGroupBox* box = boxes[o.group];
    auto* b = new QRadioButton(o.caption, box);
    b->setObjectName(qualified("TeRadioButton") + QString::number(i + 1));
    b->setGeometry(o.at);
    RadioGroups[o.group]->addButton(b);
    RadioButtons.append(b);
  }
  // The first loop's ADC reading is the register chosen at start.
  RadioButtons[18]->setChecked(true);

  TeCheckBox5 = new QCheckBox(text::kCalibVariant04, TeGroupBox4);
  TeCheckBox5->setObjectName(qualified("TeCheckBox5"));
  TeCheckBox5->setGeometry(120, 31, 80, 17);

  TeMemo1 = new QLineEdit(TeGroupBox5);
  TeMemo1->setObjectName(qualified("TeMemo1"));
  TeMemo1->setGeometry(32, 16, 145, 25);
  TeMemo1->setAlignment(Qt::AlignCenter);
  // Four places to start with. DecodeCalibrationValue widens the limit when a reading needs more.
  TeMemo1->setMaxLength(kValueBoxLength);
  QFont f(QStringLiteral("Courier New"));
  // The monospace hint lets font matching fall back to a fixed-width family when Courier New is
  // not installed.
  f.setStyleHint(QFont::Monospace);
  f.setBold(true);
  TeMemo1->setFont(f);
  QPalette p = TeMemo1->palette();
  p.setColor(QPalette::Text, QColor(0, 0, 128));
  TeMemo1->setPalette(p);
  TeButton5 = makeButton(TeGroupBox5, "TeButton5", text::kCalibRead, {32, 48, 145, 25});
  TeButton3 = makeButton(TeGroupBox5, "TeButton3", text::kCalibWrite, {32, 76, 145, 25});
  // The three value buttons are stacked under the value box, in the order read, write,
  // write-enable.
  TeButton4 = makeButton(TeGroupBox5, "TeButton4", text::kCalibEnableWrite, {32, 108, 145, 25});
}

} // namespace tavir::v102
