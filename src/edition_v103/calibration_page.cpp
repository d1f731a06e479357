#include "edition_v103/calibration_page.h"

#include "common/register_map.h"
#include "common/texts.h"
#include "window/adc_group.h"
#include "window/delay_bars.h"
#include "window/setpoints_group.h"

#include <QPushButton>

namespace tavir {

namespace {

// The loop buttons in the first row, the supply channel's below them.
const AdcGroup::Layout kAdcLayout = {
    {8, 152, 569, 121},
    {QRect{16, 25, 130, 30}, {153, 25, 130, 30}, {290, 25, 130, 30}, {427, 25, 130, 30}, {16, 73, 130, 30}},
};

// The delay bars in a group of their own on the page, up to 120 s.
const DelayBars::Layout kDelayLayout = {
    {8, 312, 569, 129}, QString(), {24, 48, 72, 96}, 18, 64, 329, 410, 11,
};

} // namespace

CalibrationPage::CalibrationPage(TForm1& form) : form_(form) {
  TeTabSheet6 = form.addPage(QStringLiteral("TeTabSheet6"), text::kTabCalibration, [this] { TeTabSheet6Show(); });
  setpoints = std::make_unique<SetpointsGroup>(form, TeTabSheet6);
  setpoints->BUTT_K7->setEnabled(false); // setpoints are read here, never written
  adc = std::make_unique<AdcGroup>(form, TeTabSheet6, kAdcLayout, *setpoints);
  delays = std::make_unique<DelayBars>(form, TeTabSheet6, kDelayLayout);
  form.link().setReadDecoder(rkDelayBlock, reg::kDelayBlock.count, [this] { return DecodeAsptDelays(); });
}

CalibrationPage::~CalibrationPage() { form_.setPageShown(TeTabSheet6, nullptr); }

void CalibrationPage::TeTabSheet6Show() {
  form_.link().command([this] { TeTabSheet6Show(); }, Request::read(reg::kDelayBlock, rkDelayBlock, true),
                       ModbusLink::kNoTest, text::kTabCalibration);
}

uint8_t CalibrationPage::DecodeAsptDelays() {
  const LinkState& s = form_.state();
  for (int i = 0; i < DelayBars::kBars; ++i) delays->show(i, s.replyRegister(i));
  return rkDelayBlock;
}

} // namespace tavir
