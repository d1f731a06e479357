#include "window/adc_group.h"

#include "common/register_map.h"
#include "common/texts.h"
#include "window/click_name.h"
#include "window/main_window.h"
#include "window/setpoints_group.h"

#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>

#include <optional>

namespace tavir {

namespace {

constexpr int kFirstStepMs = 20;
constexpr int kLoops = 4;

// The loop's resistance in kΩ from its ADC value on the panel's scale,
// as the line the log shows; none for a variant without a known scale.
std::optional<QString> resistanceLine(double adc, uint16_t variant) {
  double r = adc != 0 ? 1024.0 / adc - 1.0 : 1024.0;
  switch (variant) {
  case reg::kType0001:
  case reg::kType0203:
    r *= 0.665; // 12 V loops
    break;
  case reg::kType04:
    r *= 1.33; // 24 V loops
    break;
  default:
    return std::nullopt;
  }
  if (r > 10) return text::kResistanceAbove10;
  return text::kResistancePrefix + QString::number(r, 'f', 3) + text::kResistanceUnit;
}

} // namespace

AdcGroup::AdcGroup(TForm1& form, QWidget* page, const Layout& layout, SetpointsGroup& setpoints)
    : form_(form), setpoints_(setpoints), context_(std::make_unique<QObject>()) {
  TeGroupBox11 = new QGroupBox(text::kAdcGroup, page);
  TeGroupBox11->setObjectName(QStringLiteral("TeGroupBox11"));
  TeGroupBox11->setGeometry(layout.group);
  for (int i = 0; i < 5; ++i) {
    const bool loop = i < kLoops;
    auto* b = new QPushButton(loop ? text::adcLoopCaption(i + 1) : text::kAdcSupply, TeGroupBox11);
    b->setObjectName(QStringLiteral("BUTT_K%1").arg(i + 1));
    b->setToolTip(loop ? text::adcLoopHint(i + 1) : text::kAdcSupplyHint);
    b->setGeometry(layout.buttons[i]);
    QObject::connect(b, &QPushButton::clicked, context_.get(), [this, i, loop] {
      if (loop)
        loopClick(i + 1);
      else
        BUTT_K5Click();
    });
    BUTT_K[i] = b;
  }

  ModbusLink& link = form_.link();
  for (int n = 0; n < kLoops; ++n) {
    // The reading's kind goes out with its own request.
    const Request adc = Request::read({static_cast<uint16_t>(reg::kAdcLoop1 + n), 1},
                                      static_cast<uint8_t>(rkAdcLoop1 + n));
    const auto step = [this, adc]() -> std::optional<Request> {
      loopReading_.reset();
      return adc;
    };
    link.setStep(static_cast<uint8_t>(lmAdcLoop1 + n), {step, lmResistance});
    link.setReadDecoder(static_cast<uint8_t>(rkAdcLoop1 + n), 1, [this] {
      const uint8_t kind = setpoints_.DecodeValueToSetpoint();
      loopReading_ = setpoints_.TeSpinEdit3->value(); // as the field shows it
      return kind;
    });
  }
  link.setStep(lmResistance, {[]() -> std::optional<Request> { return Request::read(reg::kProbe, rkResistance); },
                              lmIdle});
  link.setReadDecoder(rkAdcSupply, 1, [this] { return setpoints_.DecodeValueToSetpoint(); });
  link.setReadDecoder(rkResistance, 1, [this] { return DecodeLoopResistance(); });
}

AdcGroup::~AdcGroup() = default;

// No test of the search: a loop reading replaces it.
void AdcGroup::loopClick(int loop) {
  ModbusLink& link = form_.link();
  const QString what = clickName(BUTT_K[loop - 1]);
  if (!link.enter([this, loop] { loopClick(loop); }, ModbusLink::kNoTest, what)) return;
  link.startSequence(static_cast<uint8_t>(lmAdcLoop1 + loop - 1), kFirstStepMs, what);
}

void AdcGroup::BUTT_K5Click() {
  form_.link().command([this] { BUTT_K5Click(); }, Request::read({reg::kAdcBattery, 1}, rkAdcSupply),
                       ModbusLink::kNoTest, clickName(BUTT_K[4]));
}

uint8_t AdcGroup::DecodeLoopResistance() {
  // The loop's own reading: a supply or setpoint read let in between the two
  // steps may have put its value into the field since. Without one (the
  // loop's read failed), the value the field holds.
  const double adc = loopReading_ ? *loopReading_ : setpoints_.TeSpinEdit3->value();
  const auto line = resistanceLine(adc, form_.state().replyRegister(reg::kDeviceType));
  if (!line) {
    form_.log().add(text::kBadDeviceId);
    return rkFailed;
  }
  form_.log().add(*line);
  return rkResistance;
}

} // namespace tavir
