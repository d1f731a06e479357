/*
 * Builds the page of the main form that reads one register block and shows it through shared
 * groups and this edition's matrix and power switches. Showing the page and pressing TeButton1
 * both send the same read through the form's link. When the reply comes, the link calls
 * DecodeSpecialBlock, which fills the delay bars, the matrix and the check boxes from the reply's
 * registers. The matrix and the power control are both built on the one OptionClicks held in
 * boxClicks.
 */
#include "edition_v103_01/special_page.h"

#include "common/register_map.h"
#include "common/texts.h"
#include "window/click_name.h"
#include "edition_v103_01/control_matrix.h"
#include "edition_v103_01/power_control.h"
#include "window/adc_group.h"
#include "window/delay_bars.h"
#include "window/option_clicks.h"
#include "window/setpoints_group.h"
#include "window/status_tab.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QStyle>

namespace tavir {

namespace {

// Built once and shared: the show read, the button read and the matrix all send this same request.
const Request kBlockRead = Request::read(reg::kSpecialBlock, rkSpecialBlock, true);

// The ADC buttons in one row, the supply channel's at the right end.
const AdcGroup::Layout kAdcLayout = {
    {8, 144, 737, 73},
    {QRect{16, 25, 137, 30}, {158, 25, 137, 30}, {300, 25, 137, 30}, {442, 25, 137, 30}, {584, 25, 137, 30}},
};

// The delay bars on the left of the "  АСПТ  " group, up to 180 s.
const DelayBars::Layout kDelayLayout = {
    {12, 16, 421, 177}, text::kDelayHeading, {50, 72, 96, 120}, 12, 64, 281, 353, 17,
};

// One push button of the page. The constructor makes them in kButtons order, so that order decides
// which button becomes TeButton1 and which becomes TeButton3.
struct PageButton {
  const char* name;
  QString caption;
  QString hint;
  QRect at;
};
const PageButton kButtons[] = {
    {"TeButton1", text::kRequestButtonAtStart, text::kProgReadHint, {539, 470, 190, 33}},
    {"TeButton3", QString(), text::kSpecialSoundResetHint, {507, 470, 33, 33}},
};

} // namespace

// The order of construction matters. AdcGroup takes *setpoints, and the matrix and power control
// take *boxClicks, so each is made after what it refers to. The decoder is registered last, once
// every widget it touches exists.
SpecialPage::SpecialPage(TForm1& form) : form_(form), context_(std::make_unique<QObject>()) {
  // The form calls this callback whenever the page is shown, so every showing reads the block
  // afresh.
  TeTabSheet6 = form.addPage(QStringLiteral("TeTabSheet6"), text::kTabSpecial, [this] { TeTabSheet6Show(); });

  setpoints = std::make_unique<SetpointsGroup>(form, TeTabSheet6);
  adc = std::make_unique<AdcGroup>(form, TeTabSheet6, kAdcLayout, *setpoints);

  TeGroupBox15 = new QGroupBox(text::kAsptGroup, TeTabSheet6);
  TeGroupBox15->setObjectName(QStringLiteral("TeGroupBox15"));
  TeGroupBox15->setGeometry(8, 224, 737, 201);
  delays = std::make_unique<DelayBars>(form, TeGroupBox15, kDelayLayout);
  boxClicks = std::make_unique<OptionClicks>(form);
  // The matrix gets the page's own read request, so its sequences read back the same block.
  matrix = std::make_unique<ControlMatrix>(*boxClicks, TeGroupBox15, kBlockRead);
  power = std::make_unique<PowerControl>(*boxClicks, TeTabSheet6);

  std::vector<QPushButton*> made;
  for (const PageButton& b : kButtons) {
    auto* button = new QPushButton(b.caption, TeTabSheet6);
    button->setObjectName(QString::fromLatin1(b.name));
    button->setToolTip(b.hint);
    button->setGeometry(b.at);
    made.push_back(button);
  }
  // These indexes follow kButtons' order; reordering that array swaps the buttons.
  TeButton1 = made[0];
  TeButton3 = made[1];
  TeButton3->setIcon(TeButton3->style()->standardIcon(QStyle::SP_MediaVolumeMuted));
  // context_ is the receiver context, so these lambdas, which capture this, stop firing once the
  // page and its context_ are destroyed.
  QObject::connect(TeButton1, &QPushButton::clicked, context_.get(), [this] { TeButton1Click(); });
  // The sound-reset button only forwards to the status tab's handler.
  QObject::connect(TeButton3, &QPushButton::clicked, context_.get(), [this] { form_.statusTab->BUTT_A6Click(); });

  // The link's DecodeReply checks registersCarried against kSpecialBlockLeastCount first. A
  // shorter reply is logged as a bad length and never reaches DecodeSpecialBlock.
  form.link().setReadDecoder(rkSpecialBlock, reg::kSpecialBlockLeastCount, [this] { return DecodeSpecialBlock(); });
}

// Hands nullptr as TeTabSheet6's show callback, so the form no longer calls TeTabSheet6Show on a
// destroyed page.
SpecialPage::~SpecialPage() { form_.setPageShown(TeTabSheet6, nullptr); }

// Hands itself to readBlock as the call to repeat when the read has to wait behind another
// exchange.
void SpecialPage::TeTabSheet6Show() { readBlock([this] { TeTabSheet6Show(); }, text::kTabSpecial); }

void SpecialPage::TeButton1Click() { readBlock([this] { TeButton1Click(); }, clickName(TeButton1)); }

void SpecialPage::readBlock(std::function<void()> self, const QString& what) {
  // No search or ParamsLoading test: a second press waits behind a read still awaited.
  form_.link().command(std::move(self), kBlockRead, ModbusLink::kNoTest, what);
}

uint8_t SpecialPage::DecodeSpecialBlock() {
  // Registers 0..72 are there: the link refuses a shorter block.
  const LinkState& s = form_.state();
  // The reply's byte count tells a whole block from one that stops before register 73.
  const uint8_t bytes = s.replyByteCount();
  auto v = [&s](uint16_t r) { return s.replyRegister(r); };
  // The delay registers lie one after another from kAsptDelay1, one per bar, kBars of them.
  for (int i = 0; i < DelayBars::kBars; ++i) delays->show(i, v(static_cast<uint16_t>(reg::kAsptDelay1 + i)));
  // The boxes raise their clicks as they change; the read's ParamsLoading
  // keeps those from writing anything.
  power->CB_F0->setChecked(v(reg::kMainsControl) != 0);
  power->CB_F1->setChecked(v(reg::kBatteryControl) != 0);
  matrix->show(v(reg::kControlMatrix));
  matrix->CB_G0->setChecked(v(reg::kOutputLock) != 0);
  // Register 73 only when the whole block came.
  power->CB_F2->setChecked(bytes == reg::kSpecialBlock.byteCount() && v(reg::kPowerFaultsUnlatched) != 0);
  // Returning the request's own kind, not rkFailed, lets DecodeReply log its success line.
  return rkSpecialBlock;
}

} // namespace tavir
