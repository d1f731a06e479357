#include "window/programming_tab.h"
#include "window/plain_label.h"
#include "window/click_name.h"

#include "common/texts.h"
#include "window/main_window.h"
#include "window/option_group.h"
#include "window/programming_layout.h"
#include "common/register_map.h"
#include "window/status_tab.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QStyle>

namespace tavir {

namespace {
// What the dispatcher keeps as the request kind after a good block.
constexpr uint8_t kBlockDecoded = 3;
constexpr int kFirstStepMs = 20;

} // namespace

// One register and the controls that show it.
struct ProgrammingTab::Register {
  const prog::OptionRow* row;
  uint16_t reg;
  std::vector<QAbstractButton*> buttons; // one per option
  QButtonGroup* group = nullptr;         // radio rows only
  QAbstractButton* shown = nullptr;      // the radio option checked now, if any
  QAbstractButton* before = nullptr;     // the one checked before the latest change
};

struct ProgrammingTab::OptionControl {
  Register* reg;
  int option;
  QAbstractButton* button;
  QString handlerName;
};

ProgrammingTab::ProgrammingTab(TForm1& form, const prog::Variant& variant)
    : form_(form), variant_(variant), context_(std::make_unique<QObject>()),
      clicks_(std::make_unique<OptionClicks>(form)) {
  buildPage();
  carryToTheLine(lmWriteTarget);
  carryToTheLine(lmWriteThenReload);
  form_.setPageShown(form_.TeTabSheet2, [this] { TeTabSheet2Show(); });
  form_.link().setReadDecoder(rkParameters, reg::kParameterBlock.count, [this] { return DecodeParameterBlock(); });
}

ProgrammingTab::~ProgrammingTab() { form_.setPageShown(form_.TeTabSheet2, nullptr); }

void ProgrammingTab::buildPage() {
  QWidget* page = form_.TeTabSheet2;
  std::map<QString, QGroupBox*> boxes;
  for (const auto& g : prog::groups()) {
    auto* box = new QGroupBox(g.caption, page);
    box->setObjectName(QString::fromLatin1(g.name));
    box->setGeometry(g.geometry);
    boxes[box->objectName()] = box;
  }
  for (const auto& row : prog::rows()) buildRow(row, boxes.at(QString::fromLatin1(row.group)));

  for (const auto& m : prog::marks()) {
    QLabel* l = makePlainLabel(boxes.at(QString::fromLatin1(m.group)), m.text, m.geometry);
    l->setAlignment(m.align);
    if (!m.name.isEmpty()) l->setObjectName(m.name);
  }
  for (int n = 0; n < 4; ++n) {
    QLabel* type = page->findChild<QLabel*>(prog::loopTypeLabel(n));
    // In the fixed-pitch font the unknown type's spaced dashes are as wide as
    // a loop column, and the four loops' dashes read as one dashed line.
    // Spaces a third as wide keep each loop's dashes a group of their own;
    // the type names have no spaces and look as before.
    QFont f = type->font();
    f.setWordSpacing(-QFontMetricsF(f).horizontalAdvance(QLatin1Char(' ')) * 2 / 3);
    type->setFont(f);
    loopTypes_.push_back(type);
  }

  auto* splitter = new QFrame(boxes.at(QString::fromLatin1(prog::groups().front().name)));
  splitter->setFrameShape(QFrame::HLine);
  splitter->setFrameShadow(QFrame::Sunken);
  splitter->setGeometry(8, prog::kSplitterY, prog::groups().front().geometry.width() - 16, 4);

  std::map<QString, QPushButton*> made;
  for (const auto& b : prog::buttons()) {
    const QString name = QString::fromLatin1(b.name);
    if (name == QLatin1String("TeButton2") && !variant_.soundResetButton) continue;
    auto* button = new QPushButton(b.caption, page);
    button->setObjectName(name);
    button->setToolTip(b.hint);
    button->setGeometry(name == QLatin1String("BUTT_A2") ? variant_.readButton.value_or(b.geometry) : b.geometry);
    made[name] = button;
  }
  BUTT_A2 = made.at(QStringLiteral("BUTT_A2"));
  BUTT_A3 = made.at(QStringLiteral("BUTT_A3"));
  if (variant_.soundResetButton) {
    TeButton2 = made.at(QStringLiteral("TeButton2"));
    TeButton2->setIcon(TeButton2->style()->standardIcon(QStyle::SP_MediaVolumeMuted));
    QObject::connect(TeButton2, &QPushButton::clicked, context_.get(), [this] { form_.statusTab->BUTT_A6Click(); });
  }
  QObject::connect(BUTT_A2, &QPushButton::clicked, context_.get(), [this] { BUTT_A2Click(); });
  QObject::connect(BUTT_A3, &QPushButton::clicked, context_.get(), [this] { BUTT_A3Click(); });
}

void ProgrammingTab::buildRow(const prog::OptionRow& row, QGroupBox* box) {
  const prog::Group* g = nullptr;
  for (const auto& candidate : prog::groups())
    if (box->objectName() == QLatin1String(candidate.name)) g = &candidate;

  for (int i = 0; i < row.caption.size(); ++i) {
    QLabel* l = makePlainLabel(box, row.caption[i], {8, row.top + i * prog::kLineHeight, g->captionWidth, prog::kLineHeight});
    l->setToolTip(row.captionHint);
  }
  if (row.kind == prog::Kind::Radio) {
    const int width = g->columnX.front() - g->optionCaptionX - 4;
    const auto own = variant_.optionCaptions.find(row.reg);
    for (int k = 0; k < static_cast<int>(row.options.size()); ++k)
      makePlainLabel(box, own != variant_.optionCaptions.end() ? own->second.value(k) : row.options[k].caption,
                {g->optionCaptionX, row.top + k * prog::kLineHeight, width, prog::kLineHeight});
  }

  for (int column = 0; column < row.columns; ++column) {
    auto r = std::make_unique<Register>();
    r->row = &row;
    r->reg = static_cast<uint16_t>(row.reg + column * row.regStride);
    if (row.kind == prog::Kind::Radio) r->group = new QButtonGroup(box); // exclusive
    for (int k = 0; k < static_cast<int>(row.options.size()); ++k) {
      QAbstractButton* b = row.kind == prog::Kind::Radio ? static_cast<QAbstractButton*>(new QRadioButton(box))
                                                         : new QCheckBox(box);
      b->setObjectName(prog::controlName(row, column, k));
      b->setToolTip(row.controlHint);
      b->setGeometry(g->columnX[column], row.top + k * prog::kLineHeight, prog::kControlSize, prog::kControlSize);
      if (r->group) r->group->addButton(b);
      r->buttons.push_back(b);

      auto c = std::make_unique<OptionControl>(OptionControl{r.get(), k, b, b->objectName() + QStringLiteral("Click")});
      OptionControl* control = c.get();
      handlers_[control->handlerName] = [this, control] { optionClick(*control, false); };
      // A radio raises its click when it becomes checked, a check box whenever
      // it changes: from the user or from code alike. The page's own changes
      // are no clicks.
      if (row.kind == prog::Kind::Radio) {
        QObject::connect(b, &QAbstractButton::toggled, context_.get(), [this, control](bool on) {
          if (!on) return;
          control->reg->before = control->reg->shown;
          control->reg->shown = control->button;
          if (!settingFromCode_) optionClick(*control, true);
        });
      } else {
        QObject::connect(b, &QAbstractButton::toggled, context_.get(), [this, control] {
          if (!settingFromCode_) optionClick(*control, true);
        });
      }
      controls_.push_back(std::move(c));
    }
    byRegister_[r->reg] = r.get();
    registers_.push_back(std::move(r));
  }
}

void ProgrammingTab::TeTabSheet2Show() { readParameterBlock([this] { TeTabSheet2Show(); }, text::kTabProgramming); }

void ProgrammingTab::BUTT_A2Click() { readParameterBlock([this] { BUTT_A2Click(); }, clickName(BUTT_A2)); }

void ProgrammingTab::readParameterBlock(std::function<void()> self, const QString& what) {
  // No search or ParamsLoading test: a second press waits behind a read still awaited.
  form_.link().command(std::move(self), Request::read(reg::kParameterBlock, rkParameters, true), ModbusLink::kNoTest,
                       what);
}

void ProgrammingTab::BUTT_A3Click() {
  auto& link = form_.link();
  const QString what = clickName(BUTT_A3);
  if (!link.enter([this] { BUTT_A3Click(); }, ModbusLink::kNotDuringSearch | ModbusLink::kNotWhileLoading, what))
    return;
  link.startSequence(lmUnlockReset, kFirstStepMs, what);
}

void ProgrammingTab::optionClick(OptionControl& c, bool fromControl) {
  auto& s = form_.state();
  auto& link = form_.link();
  if (link.optionsHeld()) return dropClick(c, fromControl);
  const OptionClicks::Before before = shownBefore(c);
  if (!clicks_->enter(before, handlers_.at(c.handlerName))) return;

  const Register& r = *c.reg;
  const auto& row = *r.row;
  // A check box stands for its value when on and for 0 when off; a radio
  // always for its own value. Read now, so a replay writes the state at replay time.
  const uint16_t value =
      row.kind == prog::Kind::Check && !c.button->isChecked() ? 0 : row.options[c.option].value;
  switch (row.action) {
  case prog::Action::PlainWrite:
    link.send(Request::write(r.reg, value, rkPlainWrite));
    clicks_->written(before.control);
    break;
  case prog::Action::Latch:
    if (value != 0) {
      // Written by the step machine, then the whole block is read again.
      s.TargetRegister = r.reg;
      s.TargetValue = value;
      link.startSequence(lmWriteThenReload, kFirstStepMs);
      s.RequestKind = rkPlainWrite;
      waitForWrite(before, {lmWriteThenReload});
    } else {
      link.send(Request::write(r.reg, value, rkPlainWrite));
      clicks_->written(before.control);
    }
    break;
  case prog::Action::DeviceType:
    s.TargetRegister = r.reg;
    s.TargetValue = value;
    link.startSequence(lmUnlockWrite, kFirstStepMs);
    waitForWrite(before, {lmUnlockWrite, lmWriteTarget});
    break;
  }
}

OptionClicks::Before ProgrammingTab::shownBefore(const OptionControl& c) {
  Register* r = c.reg;
  if (r->row->kind == prog::Kind::Check) {
    QAbstractButton* box = c.button;
    const bool was = !box->isChecked();
    return {box, [this, box, was] {
              QScopedValueRollback quiet(settingFromCode_, true);
              box->setChecked(was);
            }};
  }
  QAbstractButton* was = r->before;
  return {r->group, [this, r, was] {
            QScopedValueRollback quiet(settingFromCode_, true);
            checkOption(*r, was);
          }};
}

void ProgrammingTab::waitForWrite(const OptionClicks::Before& before, std::vector<uint8_t> modesBeforeWrite) {
  const LinkState& s = form_.state();
  const uint16_t reg = s.TargetRegister, value = s.TargetValue;
  // Replaced (by another sequence of any page, the setpoint write's among
  // them, or by the status page's resumed one) or ended before the write,
  // the click is lost; suspended behind the status page, it still waits.
  sequenceClick_ = clicks_->waitForSequence(before, std::move(modesBeforeWrite), [&s, reg, value] {
    return s.TargetRegister == reg && s.TargetValue == value;
  });
}

void ProgrammingTab::carryToTheLine(uint8_t writeStep) {
  ModbusLink& link = form_.link();
  ModbusLink::Step step = link.step(writeStep);
  step.request = [this, target = std::move(step.request)]() -> std::optional<Request> {
    // Whatever took the sequence's place has taken its click back first.
    clicks_->reconcile();
    std::optional<Request> request = target();
    if (request) clicks_->written(sequenceClick_);
    return request;
  };
  link.setStep(writeStep, std::move(step));
}

void ProgrammingTab::dropClick(OptionControl& c, bool fromControl) {
  // The click is not written: put the control back as it was, so the page
  // never shows a setting the panel did not get. A parked click dropped at
  // its replay is put back by what kept it waiting.
  if (fromControl) shownBefore(c).show();
}

void ProgrammingTab::checkOption(Register& r, QAbstractButton* button) {
  if (button) {
    button->setChecked(true);
    return;
  }
  CheckOnly(*r.group, nullptr);
  r.before = r.shown;
  r.shown = nullptr;
}

uint8_t ProgrammingTab::DecodeParameterBlock() {
  // Reached only with the whole block: the link refuses a shorter one.
  const auto& s = form_.state();
  if (!reg::isKnownDeviceType(s.replyRegister(reg::kDeviceType))) {
    form_.log().add(text::kBadDeviceId);
    return rkFailed;
  }
  QScopedValueRollback quiet(settingFromCode_, true);
  for (uint16_t n : prog::decodeOrder()) {
    // Register 0 counts as a whole word; elsewhere only the low byte carries the value.
    const uint16_t value = n == reg::kDeviceType ? s.replyRegister(n) : s.replyLow(n);
    show(*byRegister_.at(n), value);
  }
  const uint8_t sa1 = s.replyLow(reg::kLoopSwitches);
  for (int n = 0; n < 4; ++n)
    loopTypes_[n]->setText((sa1 >> n & 1) ? text::kProgLoopTypeSecurity : text::kProgLoopTypeFire);
  return kBlockDecoded;
}

void ProgrammingTab::show(Register& r, uint16_t value) {
  const auto& options = r.row->options;
  auto optionOf = [&](uint16_t v) -> QAbstractButton* {
    for (size_t k = 0; k < options.size(); ++k)
      if (options[k].value == v) return r.buttons[k];
    return nullptr;
  };
  switch (r.row->rule) {
  case prog::Rule::Exact:
    checkOption(r, optionOf(value));
    break;
  case prog::Rule::ZeroOrOther:
    checkOption(r, optionOf(value == 0 ? 0 : 1));
    break;
  case prog::Rule::CheckedIfOne:
    r.buttons.front()->setChecked(value == 1);
    break;
  case prog::Rule::CheckedIfNonZero:
    r.buttons.front()->setChecked(value != 0);
    break;
  }
}

} // namespace tavir
