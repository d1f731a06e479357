#include "edition_v102/param_frame_v102.h"
#include "window/plain_label.h"

#include "common/register_map.h"
#include "common/texts.h"
#include "edition_v102/param_frame_layout_v102.h"
#include "window/option_group.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>

namespace tavir::v102 {

using frame2::Kind;

namespace {
constexpr int kLabelHeight = 14;
constexpr int kLabelGap = 4; // between a label's end and what stands right of it

// Room between a caption's text and what stands right of it: a character's
// width, the label's own gap within it.
int clearance(const QFontMetrics& fm) { return std::max(fm.averageCharWidth(), kLabelGap) + kLabelGap; }

// The form reaches the frame's controls through the frame, so their names
// may repeat the window's own (TeButton1, TeCheckBox2, TeGroupBox5...): as
// objects they carry the frame's name in front.
QString qualified(const QString& name) { return QStringLiteral("Frame21.") + name; }

} // namespace

// One register and the controls that show it.
struct TFrame2::Register {
  const frame2::Row* row;
  uint16_t reg;
  std::vector<QAbstractButton*> buttons; // one per option line
  QButtonGroup* group = nullptr;         // radio rows
  // What the frame stands by: the panel's value as last shown, or the user's
  // last click that went out.
  QAbstractButton* kept = nullptr; // radio rows; none checked: nullptr
  bool keptOn = false;             // check boxes
};

struct TFrame2::Control {
  Register* reg;
  int line; // option line, top to bottom
  QAbstractButton* button;
};

TFrame2::TFrame2(QWidget* parent, LinkV102& link, ExchangeLog& log) : QWidget(parent), link_(link), log_(log) {
  setObjectName(QStringLiteral("Frame21"));
  setGeometry(frame2::kFrameGeometry);

  // Placed for the texts in the font they are shown in, each clear of what
  // stands right of it.
  const std::vector<frame2::Group> groups = frame2::fittedGroups(fontMetrics(), clearance(fontMetrics()));
  std::map<QString, QGroupBox*> boxes;
  for (const auto& g : groups) {
    auto* box = new QGroupBox(g.caption, this);
    box->setObjectName(qualified(QString::fromLatin1(g.name)));
    box->setGeometry(g.geometry);
    boxes[QString::fromLatin1(g.name)] = box;
  }
  TeGroupBox2 = boxes.at(QStringLiteral("TeGroupBox2"));
  TeGroupBox3 = boxes.at(QStringLiteral("TeGroupBox3"));
  TeGroupBox4 = boxes.at(QStringLiteral("TeGroupBox4"));
  TeGroupBox5 = boxes.at(QStringLiteral("TeGroupBox5"));

  for (const auto& row : frame2::rows()) {
    const QString name = QString::fromLatin1(row.group);
    for (const auto& g : groups)
      if (name == QLatin1String(g.name)) buildRow(row, g, boxes.at(name));
  }
  for (const auto& l : frame2::labels(groups.front())) {
    QLabel* label = makePlainLabel(boxes.at(QString::fromLatin1(l.group)), l.text, l.geometry);
    label->setObjectName(qualified(l.name));
    label->setAlignment(Qt::AlignCenter);
  }
  for (const QString& name : frame2::loopTypeLabels())
    LoopTypes.append(TeGroupBox2->findChild<QLabel*>(qualified(name)));

  auto* splitter = new QFrame(TeGroupBox2);
  splitter->setFrameShape(QFrame::HLine);
  splitter->setFrameShadow(QFrame::Sunken);
  splitter->setGeometry(8, frame2::kSplitterY, TeGroupBox2->width() - 16, 4);

  TeButton1 = new QPushButton(text::kRequestButton, this);
  TeButton1->setObjectName(qualified(QStringLiteral("TeButton1")));
  TeButton1->setGeometry(frame2::kReadButton);
  handlers_[QStringLiteral("TeButton1Click")] = [this] { TeButton1Click(); };
}

TFrame2::~TFrame2() = default;

void TFrame2::buildRow(const frame2::Row& row, const frame2::Group& g, QGroupBox* box) {
  using frame2::kCaptionDrop;
  using frame2::kLinePitch;
  const int firstControlX = g.columnX.front();
  // A check box row has no option captions: its title may run up to the controls.
  const int titleEnd = row.kind == Kind::Radio ? g.captionX : firstControlX;
  for (int i = 0; i < row.title.size(); ++i)
    makePlainLabel(box, row.title[i],
              {g.titleX, row.top + kCaptionDrop + i * kLinePitch, titleEnd - g.titleX - kLabelGap, kLabelHeight});
  for (int k = 0; k < row.options.size(); ++k)
    makePlainLabel(box, row.options[k],
              {g.captionX, row.top + kCaptionDrop + k * kLinePitch, firstControlX - g.captionX - kLabelGap,
               kLabelHeight});

  for (size_t column = 0; column < row.columns.size(); ++column) {
    auto r = std::make_unique<Register>();
    r->row = &row;
    r->reg = static_cast<uint16_t>(row.reg + column);
    if (row.kind == Kind::Radio) r->group = new QButtonGroup(box); // one register, one exclusive group
    const auto& numbers = row.columns[column];
    for (size_t k = 0; k < numbers.size(); ++k) {
      QAbstractButton* b = row.kind == Kind::Radio ? static_cast<QAbstractButton*>(new QRadioButton(box))
                                                   : new QCheckBox(box);
      const QString name = frame2::controlName(row.kind, numbers[k]);
      b->setObjectName(qualified(name));
      b->setGeometry(g.columnX[column], row.top + static_cast<int>(k) * kLinePitch, frame2::kControlSize,
                     frame2::kControlSize);
      if (r->group) r->group->addButton(b);
      r->buttons.push_back(b);

      auto c = std::make_unique<Control>(Control{r.get(), static_cast<int>(k), b});
      Control* control = c.get();
      handlers_[name + QStringLiteral("Click")] = [this, control] { optionClick(*control); };
      byName_[name] = control;
      controls_.push_back(std::move(c));
    }
    byRegister_[r->reg] = r.get();
    registers_.push_back(std::move(r));
  }
}

QStringList TFrame2::clickable() const {
  QStringList names = {QStringLiteral("TeButton1")};
  for (Kind kind : {Kind::Check, Kind::Radio})
    for (int n = 1;; ++n) {
      const QString name = frame2::controlName(kind, n);
      if (!byName_.count(name)) break;
      names << name;
    }
  return names;
}

void TFrame2::onClick(const QString& control, std::function<void()> entry, QObject* context) {
  if (control == QLatin1String("TeButton1")) {
    connect(TeButton1, &QPushButton::clicked, context, std::move(entry));
    return;
  }
  const Control* c = byName_.at(control);
  if (c->reg->row->kind == Kind::Radio)
    connect(c->button, &QAbstractButton::toggled, context, [entry = std::move(entry)](bool on) {
      if (on) entry();
    });
  else
    connect(c->button, &QAbstractButton::toggled, context, std::move(entry));
}

void TFrame2::TeButton1Click() {
  if (link_.BeginRequest([this] { TeButton1Click(); }, {TeButton1, TeButton1->text()})) return;
  ReadParameterBlock();
}

void TFrame2::ReadParameterBlock() {
  LinkStateV102& s = link_.state();
  s.ParamsLoading = 1;
  link_.SendReadRegisters(reg::kParameterBlockV102.first, reg::kParameterBlockV102.count, rkParameters);
}

void TFrame2::optionClick(Control& c) {
  if (settingControls_) return;
  LinkStateV102& s = link_.state();
  Register& r = *c.reg;
  // The block on its way would overwrite the choice anyway, and a block that
  // failed to come leaves the frame showing nothing certain; with another
  // reply on its way the write cannot go out: the click is not written, and
  // the control goes back to what the frame stands by.
  if (s.ParamsLoading == 1 || link_.LineBusy()) return putBack(r);

  const bool on = r.row->kind == Kind::Radio || c.button->isChecked();
  const uint16_t value = on ? r.row->values[c.line] : 0;
  link_.SendWriteRegister(r.reg, value, r.row->write == frame2::Write::Latch && on ? rkLatchWrite : rkParameters);
  keep(r);
}

bool TFrame2::DecodeLoopTypes(const ReplyView& reply) {
  if (!reply.holdsRegisters(reg::kLoopTypesRead.count)) {
    log_.add(text::kBadLength);
    return false;
  }
  const uint8_t sa1 = reply.low(0);
  for (int n = 0; n < LoopTypes.size(); ++n)
    LoopTypes[n]->setText((sa1 >> n & 1) ? text::kProgLoopTypeSecurity : text::kProgLoopTypeFire);
  return true;
}

bool TFrame2::DecodeParameterBlock(const ReplyView& reply) {
  const reg::Block& block = reg::kParameterBlockV102;
  // Whatever a shorter reply left unsaid would be read from an earlier one.
  if (!reply.holdsRegisters(block.count)) {
    log_.add(text::kBadLength);
    return false;
  }
  {
    QScopedValueRollback quiet(settingControls_, true);
    for (int k = 0; k < block.count; ++k) show(*byRegister_.at(static_cast<uint16_t>(block.first + k)), reply.low(k));
  }
  link_.state().ParamsLoading = 0;
  return true;
}

void TFrame2::show(Register& r, uint8_t value) {
  const auto& values = r.row->values;
  auto optionOf = [&](uint16_t v) -> QAbstractButton* {
    for (size_t k = 0; k < values.size(); ++k)
      if (values[k] == v) return r.buttons[k];
    return nullptr;
  };
  switch (r.row->rule) {
  case frame2::Rule::ExactOrNone:
    CheckOnly(*r.group, optionOf(value));
    break;
  case frame2::Rule::ExactOrKeep:
    if (QAbstractButton* b = optionOf(value)) b->setChecked(true);
    break;
  case frame2::Rule::ZeroOrOther:
    CheckOnly(*r.group, optionOf(value == 0 ? 0 : 1));
    break;
  case frame2::Rule::NonZero:
    r.buttons.front()->setChecked(value != 0);
    break;
  }
  keep(r);
}

void TFrame2::keep(Register& r) {
  if (r.group)
    r.kept = r.group->checkedButton();
  else
    r.keptOn = r.buttons.front()->isChecked();
}

void TFrame2::putBack(Register& r) {
  QScopedValueRollback quiet(settingControls_, true);
  if (r.group)
    CheckOnly(*r.group, r.kept);
  else
    r.buttons.front()->setChecked(r.keptOn);
}

} // namespace tavir::v102
