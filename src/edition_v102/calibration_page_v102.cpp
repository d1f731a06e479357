#include "edition_v102/calibration_page_v102.h"
#include "edition_v102/click_on_v102.h"

#include "common/register_map.h"
#include "common/texts.h"
#include "edition_v102/calibration_frame_v102.h"
#include "edition_v102/window_v102.h"
#include "window/option_group.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QRadioButton>

#include <optional>

namespace tavir::v102 {

namespace {

constexpr float kReferenceOhms = 665.0f;
constexpr float kReferenceOhms04 = 1330.0f;
constexpr int kAdcFullScale = 1024;
constexpr double kResistanceCeilingKOhm = 10.0;
constexpr double kResistanceFloorKOhm = 0.2;

int DigitOf(QChar c, int base) {
  const char16_t u = c.unicode();
  const int d = u >= u'0' && u <= u'9'   ? u - u'0'
                : u >= u'a' && u <= u'f' ? u - u'a' + 10
                : u >= u'A' && u <= u'F' ? u - u'A' + 10
                                         : base;
  return d < base ? d : -1;
}

// The value box as one integer, as a technician may type it: leading blanks,
// a sign, and "$" or "0x" for hexadecimal; anything else, nothing.
std::optional<int64_t> ParseValueBox(const QString& text) {
  int i = 0;
  while (i < text.size() && text[i] == QLatin1Char(' ')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
    negative = text[i++] == QLatin1Char('-');
  int base = 10;
  if (text.mid(i, 1) == QLatin1String("$")) {
    base = 16;
    i += 1;
  } else if (text.mid(i, 2).compare(QLatin1String("0x"), Qt::CaseInsensitive) == 0) {
    base = 16;
    i += 2;
  }
  if (i == text.size()) return std::nullopt;
  // As wide as a 32-bit integer goes: any hexadecimal word, or a signed decimal.
  const int64_t limit = base == 16 ? 0xFFFFFFFFLL : (negative ? 0x80000000LL : 0x7FFFFFFFLL);
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    const int digit = DigitOf(text[i], base);
    if (digit < 0) return std::nullopt;
    value = value * base + digit;
    if (value > limit) return std::nullopt;
  }
  return negative ? -value : value;
}

} // namespace

QString LoopResistanceLine(uint16_t k, bool variant04) {
  const float r0 = variant04 ? kReferenceOhms04 : kReferenceOhms;
  if (k == 0) return text::kLoopResistanceAbove10;
  const float ohms = static_cast<float>(static_cast<double>(r0) * kAdcFullScale / k - r0);
  const float kOhms = static_cast<float>(static_cast<double>(ohms) / 1000.0);
  if (kOhms >= kResistanceCeilingKOhm) return text::kLoopResistanceAbove10;
  if (kOhms < kResistanceFloorKOhm) return text::kLoopResistanceBelow02;
  return text::kLoopResistancePrefix + QString::number(static_cast<double>(kOhms), 'f', 3) +
         text::kLoopResistanceUnit;
}

CalibrationPage::CalibrationPage(TForm1& form)
    : CalibRegister(static_cast<uint8_t>(reg::kAdcLoop1)), form_(form), context_(std::make_unique<QObject>()) {
  TFrame6& f = *form_.Frame61;
  const struct {
    QPushButton* button;
    void (CalibrationPage::*handler)();
  } buttons[] = {{f.TeButton1, &CalibrationPage::Frame61TeButton1Click},
                 {f.TeButton2, &CalibrationPage::Frame61TeButton2Click},
                 {f.TeButton3, &CalibrationPage::Frame61TeButton3Click},
                 {f.TeButton4, &CalibrationPage::Frame61TeButton4Click},
                 {f.TeButton5, &CalibrationPage::Frame61TeButton5Click}};
  for (const auto& b : buttons) {
    const auto& entry = handlers_[b.button->objectName().remove(QLatin1Char('.')) + QStringLiteral("Click")] =
        [this, h = b.handler] { (this->*h)(); };
    QObject::connect(b.button, &QPushButton::clicked, context_.get(), entry);
  }
  for (int i = 0; i < f.RadioButtons.size(); ++i) {
    const auto& entry = handlers_[QStringLiteral("Frame61TeRadioButton%1Click").arg(i + 1)] = [this, i] {
      radioClick(i);
    };
    QObject::connect(f.RadioButtons[i], &QRadioButton::clicked, context_.get(), entry);
  }
}

CalibrationPage::~CalibrationPage() = default;

void CalibrationPage::sendWrite(uint16_t reg, uint16_t value) {
  form_.link().SendWriteRegister(reg, value, rkCalibration);
}

// Each button's request waits for the line like any other, the button
// disabled meanwhile.

LinkV102::Click CalibrationPage::clickOf(QPushButton* button) { return clickOn(button, button->text()); }

void CalibrationPage::Frame61TeButton1Click() {
  if (form_.link().BeginRequest([this] { Frame61TeButton1Click(); }, clickOf(form_.Frame61->TeButton1))) return;
  sendWrite(reg::kLoopModeCommand, word::kLoops12V);
}

void CalibrationPage::Frame61TeButton2Click() {
  if (form_.link().BeginRequest([this] { Frame61TeButton2Click(); }, clickOf(form_.Frame61->TeButton2))) return;
  sendWrite(reg::kLoopModeCommand, word::kLoops24V);
}

void CalibrationPage::Frame61TeButton4Click() {
  if (form_.link().BeginRequest([this] { Frame61TeButton4Click(); }, clickOf(form_.Frame61->TeButton4))) return;
  sendWrite(reg::kUnlock, word::kUnlock);
}

void CalibrationPage::Frame61TeButton3Click() {
  if (form_.link().BeginRequest([this] { Frame61TeButton3Click(); }, clickOf(form_.Frame61->TeButton3))) return;
  // The write-enable word is the user's own step: it is never sent from here.
  const std::optional<int64_t> value = ParseValueBox(form_.Frame61->TeMemo1->text());
  if (!value) return;
  sendWrite(CalibRegister, static_cast<uint16_t>(*value & 0xFFFF));
}

void CalibrationPage::Frame61TeButton5Click() {
  if (form_.link().BeginRequest([this] { Frame61TeButton5Click(); }, clickOf(form_.Frame61->TeButton5))) return;
  form_.link().SendReadRegisters(CalibRegister, 1, rkCalibration);
  form_.Frame61->TeMemo1->clear(); // a refused read leaves nothing to take for its value
}

void CalibrationPage::radioClick(int index) {
  const calib::Option& o = calib::options().at(index);
  CalibRegister = static_cast<uint8_t>(o.reg);
  // The three groups choose among one set of registers: one option in all.
  TFrame6& f = *form_.Frame61;
  for (int g = 0; g < calib::kGroups; ++g)
    if (g != o.group) CheckOnly(*f.RadioGroups[g], nullptr);
}

void CalibrationPage::DecodeCalibrationValue(const ReplyView& reply) {
  if (!reply.holdsRegisters(1)) {
    form_.log().add(text::kBadLength);
    return;
  }
  const uint16_t k = reply.reg(0);
  TFrame6& f = *form_.Frame61;
  // Padded to the box's four places; a larger reading shows whole, so that
  // "ЗАПИСЬ" right after a read writes back exactly the value read.
  const QString shown = QString::number(k).rightJustified(TFrame6::kValueBoxLength, QLatin1Char(' '));
  f.TeMemo1->clear();
  f.TeMemo1->setMaxLength(std::max<int>(TFrame6::kValueBoxLength, shown.size()));
  f.TeMemo1->setText(shown);

  // The option checked now decides, whichever register the reply came from.
  const auto& options = calib::options();
  for (int i = 0; i < f.RadioButtons.size(); ++i)
    if (f.RadioButtons[i]->isChecked() && !options[i].resistance) return;
  form_.log().add(LoopResistanceLine(k, f.TeCheckBox5->isChecked()));
}

} // namespace tavir::v102
