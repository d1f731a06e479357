#include "edition_v103_01/power_control.h"

#include "common/register_map.h"
#include "common/texts.h"
#include "edition_v103_01/switch_box.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

#include <vector>

namespace tavir {

namespace {

constexpr int kRowHeight = 16;
constexpr int kLabelX = 12, kLabelWidth = 160;
constexpr int kMarkX = 174; // "*": on by default
constexpr int kBoxX = 188;

struct PowerRow {
  SwitchBox box;
  QString label;
  bool defaultOn;
};

const std::vector<PowerRow>& rows() {
  static const std::vector<PowerRow> r = {
      {{"CB_F0", reg::kMainsControl, {}, text::kPowerMainsHint, {kBoxX, 20, kRowHeight, kRowHeight}},
       text::kPowerMains, true},
      {{"CB_F1", reg::kBatteryControl, {}, text::kPowerBatteryHint, {kBoxX, 40, kRowHeight, kRowHeight}},
       text::kPowerBattery, true},
      {{"CB_F2", reg::kPowerFaultsUnlatched, {}, text::kPowerUnlatchedHint, {kBoxX, 60, kRowHeight, kRowHeight}},
       text::kPowerUnlatched, false},
  };
  return r;
}

} // namespace

PowerControl::PowerControl(OptionClicks& clicks, QWidget* page) : context_(std::make_unique<QObject>()) {
  TeGroupBox16 = new QGroupBox(text::kPowerGroup, page);
  TeGroupBox16->setObjectName(QStringLiteral("TeGroupBox16"));
  // Its frame's lower line as clear of the page's lower edge as the page's
  // groups stand from its left one; drawn right on that edge it reads as cut.
  TeGroupBox16->setGeometry(8, 425, 217, 80);
  std::vector<QCheckBox*> boxes;
  for (const PowerRow& row : rows()) {
    const int top = row.box.at.top();
    (new QLabel(row.label, TeGroupBox16))->setGeometry(kLabelX, top, kLabelWidth, kRowHeight);
    if (row.defaultOn) (new QLabel(text::kProgDefaultMark, TeGroupBox16))->setGeometry(kMarkX, top, 10, kRowHeight);
    boxes.push_back(makeSwitchBox(clicks, TeGroupBox16, row.box, context_.get()));
  }
  CB_F0 = boxes[0];
  CB_F1 = boxes[1];
  CB_F2 = boxes[2];
}

PowerControl::~PowerControl() = default;

} // namespace tavir
