#include "window/setpoints_group.h"

#include "common/register_map.h"
#include "common/texts.h"
#include "window/click_name.h"
#include "window/main_window.h"
#include "window/passing_wheel.h"
#include "window/setpoint_field.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace tavir {

namespace {

constexpr int kWriteFirstStepMs = 20;

// One setpoint button of each group: where it stands and the register it
// selects. Within a column the buttons run top to bottom in table order.
struct SetpointButton {
  int column; // "ШПС - АКТИВ", "ШПС - ПАССИВ", "РИП"
  int row;
  uint16_t reg0003; // RB_nn: variants -00..-03 (12 V)
  uint16_t reg04;   // RC_nn: variant -04 (24 V)
};
constexpr SetpointButton kButtons[SetpointsGroup::kPerGroup] = {
    {0, 0, reg::kSetpointActive12V + 3, reg::kSetpoint24V + 3},  // 0,410 kΩ
    {0, 1, reg::kSetpointActive12V + 2, reg::kSetpoint24V + 2},  // 1,450 kΩ
    {0, 2, reg::kSetpointActive12V + 1, reg::kSetpoint24V + 1},  // 3,000 kΩ
    {0, 3, reg::kSetpointActive12V + 0, reg::kSetpoint24V + 0},  // 8,600 kΩ
    {1, 0, reg::kSetpointPassive12V + 3, reg::kSetpoint24V + 7}, // 0,325 kΩ
    {1, 1, reg::kSetpointPassive12V + 2, reg::kSetpoint24V + 6}, // 0,975 kΩ
    {1, 2, reg::kSetpointPassive12V + 1, reg::kSetpoint24V + 5}, // 2,025 kΩ
    {1, 3, reg::kSetpointPassive12V + 0, reg::kSetpoint24V + 4}, // 9,600 kΩ
    {2, 0, reg::kSetpointBattery12V, reg::kSetpointBattery24V},  // 10 V
};
constexpr int kColumnX[3] = {18, 120, 222};
constexpr int kColumnLabelY = 20;
constexpr int kFirstRowY = 40;
constexpr int kRowStep = 16;
constexpr int kButtonWidth = 96;

constexpr int kGroupTop = 16, kGroupWidth = 281, kGroupHeight = 121;

} // namespace

SetpointsGroup::SetpointsGroup(TForm1& form, QWidget* page) : form_(form), context_(std::make_unique<QObject>()) {
  TeGroupBox3 = buildGroup(page, "TeGroupBox3", text::kSetpointGroup0003, 8, "RB_", RB, false);
  TeGroupBox5 = buildGroup(page, "TeGroupBox5", text::kSetpointGroup04, 296, "RC_", RC, true);
  RB[0]->setChecked(true); // matches the register the link starts with

  TeSpinEdit3 = new SetpointField(page);
  TeSpinEdit3->setObjectName(QStringLiteral("TeSpinEdit3"));
  TeSpinEdit3->setGeometry(592, 24, 137, 21);
  TeSpinEdit3->setAlignment(Qt::AlignCenter);
  TeSpinEdit3->setToolTip(text::kSetpointFieldHint);
  ignorePassingWheel(TeSpinEdit3); // nor the value a setpoint write would send

  auto button = [&](const char* name, const QString& caption, const QString& hint, QRect at) {
    auto* b = new QPushButton(caption, page);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setGeometry(at);
    return b;
  };
  BUTT_K6 = button("BUTT_K6", text::kSetpointRead, text::kSetpointReadHint, {592, 64, 137, 30});
  BUTT_K7 = button("BUTT_K7", text::kSetpointWrite, text::kSetpointWriteHint, {592, 104, 137, 30});
  QObject::connect(BUTT_K6, &QPushButton::clicked, context_.get(), [this] { BUTT_K6Click(); });
  QObject::connect(BUTT_K7, &QPushButton::clicked, context_.get(), [this] { BUTT_K7Click(); });

  form_.link().setReadDecoder(rkSetpoint, 1, [this] { return DecodeValueToSetpoint(); });
}

SetpointsGroup::~SetpointsGroup() = default;

QGroupBox* SetpointsGroup::buildGroup(QWidget* page, const char* name, const QString& caption, int left,
                                      const char* prefix, std::array<QRadioButton*, kPerGroup>& buttons,
                                      bool variant04) {
  auto* box = new QGroupBox(caption, page);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(left, kGroupTop, kGroupWidth, kGroupHeight);
  for (int c = 0; c < 3; ++c) {
    auto* l = new QLabel(text::kSetpointColumns[c], box);
    l->setGeometry(kColumnX[c], kColumnLabelY, kButtonWidth, 16);
  }
  for (int i = 0; i < kPerGroup; ++i) {
    const SetpointButton& b = kButtons[i];
    auto* r = new QRadioButton(text::kSetpointCaptions[i], box); // exclusive within its group
    r->setObjectName(QString::fromLatin1(prefix) + QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    r->setGeometry(kColumnX[b.column], kFirstRowY + b.row * kRowStep, kButtonWidth, kRowStep);
    // A radio raises its click when it becomes checked; being unchecked raises none.
    QObject::connect(r, &QRadioButton::toggled, context_.get(), [this, i, variant04](bool on) {
      if (on) select(i, variant04);
    });
    buttons[i] = r;
  }
  return box;
}

void SetpointsGroup::select(int index, bool variant04) {
  // Kept apart from the register the step machine writes: only the setpoint
  // write itself hands it over, so a selection made while another write
  // sequence runs cannot redirect that write.
  form_.state().SetpointRegister = variant04 ? kButtons[index].reg04 : kButtons[index].reg0003;
  if (variant04)
    UncheckVariant00Setpoints();
  else
    UncheckVariant04Setpoints();
}

void SetpointsGroup::uncheck(const std::array<QRadioButton*, kPerGroup>& buttons) {
  // A checked radio of an exclusive group will not let go on its own.
  for (QRadioButton* r : buttons) {
    r->setAutoExclusive(false);
    r->setChecked(false);
    r->setAutoExclusive(true);
  }
}

void SetpointsGroup::UncheckVariant00Setpoints() { uncheck(RB); }

void SetpointsGroup::UncheckVariant04Setpoints() { uncheck(RC); }

void SetpointsGroup::BUTT_K6Click() {
  const auto& s = form_.state();
  form_.link().command([this] { BUTT_K6Click(); }, Request::read({s.SetpointRegister, 1}, rkSetpoint),
                       ModbusLink::kNoTest, clickName(BUTT_K6));
}

void SetpointsGroup::BUTT_K7Click() {
  // An emptied field holds nothing to write.
  if (TeSpinEdit3->emptied()) return;
  writeSetpoint(form_.state().SetpointRegister, static_cast<uint16_t>(TeSpinEdit3->value()));
}

// The setpoint write writes what the press saw, the field and the checked
// setpoint: a reading's reply handled while it waits for the line fills the
// field, and is no value the press meant.
void SetpointsGroup::writeSetpoint(uint16_t reg, uint16_t value) {
  const QString what = clickName(BUTT_K7);
  if (!form_.link().enter([this, reg, value] { writeSetpoint(reg, value); }, ModbusLink::kNoTest, what)) return;
  auto& s = form_.state();
  // Register and value go to the step machine together, so a setpoint value
  // can never be written to a register another sequence left there.
  s.TargetRegister = reg;
  s.TargetValue = value;
  form_.link().startSequence(lmUnlockWrite, kWriteFirstStepMs, what);
}

uint8_t SetpointsGroup::DecodeValueToSetpoint() {
  const auto& s = form_.state();
  TeSpinEdit3->setValue(s.replyRegister(0)); // beyond 0..1200 the field shows the nearer bound
  return s.RequestKind;
}

} // namespace tavir
