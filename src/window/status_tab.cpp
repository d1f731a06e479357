/*
 * Builds the status page's group box of controls and its two grids on the form's third tab sheet,
 * and wires each control to a handler. The constructor also registers a read decoder for rkStatus
 * replies with the form's link; the decoder is handed the form's state, this page as its
 * StatusGrids, and the log. The request button sends one status read, or, with the cyclic box
 * checked, starts a polling sequence and turns into a stop button. Each of the fifteen command
 * buttons writes one register through commandClick, which looks its entry up in kStatusCommands by
 * the button's index.
 */
#include "window/status_tab.h"

#include "common/texts.h"
#include "window/click_name.h"
#include "window/control_names.h"
#include "window/main_window.h"
#include "window/status_grid.h"
#include "common/register_map.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>

namespace tavir {

// Order matters: an entry's index is also its index in commandButtons_ and in buildGroup's looks
// table. Entries 3 to 6 write 1 to the arm registers of loops 1 to 4, entries 7 to 10 write 0 to
// the same registers, and entries 11 to 14 write each loop's reset word to the command register.
const StatusCommand kStatusCommands[15] = {
    {"BUTT_A7", reg::kCommand, word::kDeviceReset},
    {"BUTT_A8", reg::kCommand, word::kFaultReset},
    {"BUTT_A6", reg::kSoundReset, word::kSoundReset},
    {"BUTT_X1A", reg::kArmLoop1 + 0, 1},
    {"BUTT_X2A", reg::kArmLoop1 + 1, 1},
    {"BUTT_X3A", reg::kArmLoop1 + 2, 1},
    {"BUTT_X4A", reg::kArmLoop1 + 3, 1},
    {"BUTT_X1B", reg::kArmLoop1 + 0, 0},
    {"BUTT_X2B", reg::kArmLoop1 + 1, 0},
    {"BUTT_X3B", reg::kArmLoop1 + 2, 0},
    {"BUTT_X4B", reg::kArmLoop1 + 3, 0},
    {"BUTT_X1C", reg::kCommand, word::kLoopReset1},
    {"BUTT_X2C", reg::kCommand, word::kLoopReset2},
    {"BUTT_X3C", reg::kCommand, word::kLoopReset3},
    {"BUTT_X4C", reg::kCommand, word::kLoopReset4},
};

namespace {

// Must stay the index of the BUTT_A6 entry in kStatusCommands; it picks the button that gets the
// mute icon and the command BUTT_A6Click sends.
constexpr int kSoundResetIndex = 2;

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, const QString& hint, QRect at) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(hint);
  b->setGeometry(at);
  return b;
}

QCheckBox* makeCheck(QWidget* parent, const QString& name, const QString& caption, const QString& hint, QRect at) {
  auto* c = new QCheckBox(caption, parent);
  c->setObjectName(name);
  c->setToolTip(hint);
  c->setGeometry(at);
  return c;
}

} // namespace

// The decoder lambda captures this, so it must not outlive the page; the group and grids are built
// before it can run.
StatusTab::StatusTab(TForm1& form) : form_(form) {
  buildGroup();
  buildGrids();
  form_.link().setReadDecoder(rkStatus, reg::kStatusBlock.count,
                              [this] { return DecodeStatus(form_.state(), *this, form_.log()); });
}

StatusTab::~StatusTab() = default;

void StatusTab::buildGroup() {
  TeGroupBox4 = new QGroupBox(text::kStatusGroup, form_.TeTabSheet3);
  TeGroupBox4->setObjectName(QStringLiteral("TeGroupBox4"));
  TeGroupBox4->setGeometry(14, 83, 719, 184);

  CB_X0 = makeCheck(TeGroupBox4, name::kCyclicBox, text::kCyclic, text::kCyclicHint, {26, 16, 71, 20});
  QObject::connect(CB_X0, &QCheckBox::toggled, [this] { CB_X0Click(); });
  DelayCBox = makeCheck(TeGroupBox4, name::kDelayBox, text::kExtraDelay, text::kExtraDelayHint, {313, 16, 214, 20});
  // This box has no handler of its own: its state is copied straight into ExtraReplyWait.
  QObject::connect(DelayCBox, &QCheckBox::toggled, [this](bool on) { form_.state().ExtraReplyWait = on; });

  BUTT_A1 = makeButton(TeGroupBox4, "BUTT_A1", text::kRequestButtonAtStart, text::kRequestHint, {26, 40, 498, 30});
  BUTT_A1->setIcon(BUTT_A1->style()->standardIcon(QStyle::SP_BrowserReload));
  QObject::connect(BUTT_A1, &QPushButton::clicked, [this] { BUTT_A1Click(); });

  struct Look {
    QString caption, hint;
    QRect at;
  };
  const int lefts[4] = {26, 151, 276, 401};
  // Only the first three looks are set here, and the sound reset has no caption, only the icon
  // given below. The loop fills entries 3 to 14 as three rows with one column per loop; for loop 2
  // (index 1), arm is entry 4 at x 151 and y 77, disarm is entry 8 at y 107, and reset is entry 12
  // at y 137.
  Look looks[15] = {{text::kDeviceReset, text::kDeviceResetHint, {549, 40, 148, 30}},
                    {text::kFaultReset, text::kFaultResetHint, {578, 69, 119, 30}},
                    {QString(), text::kSoundResetHint, {549, 69, 30, 30}}};
  for (int loop = 0; loop < 4; ++loop) {
    looks[3 + loop] = {text::armCaption(loop + 1), {}, {lefts[loop], 77, 122, 30}};
    looks[7 + loop] = {text::disarmCaption(loop + 1), {}, {lefts[loop], 107, 122, 30}};
    looks[11 + loop] = {text::loopResetCaption(loop + 1), {}, {lefts[loop], 137, 122, 30}};
  }
  for (int i = 0; i < 15; ++i) {
    auto* b = makeButton(TeGroupBox4, kStatusCommands[i].name, looks[i].caption, looks[i].hint, looks[i].at);
    // Each button captures its own index, so commandClick can find its register and value.
    QObject::connect(b, &QPushButton::clicked, [this, i] { commandClick(i); });
    commandButtons_[i] = b;
  }
  auto* sound = commandButtons_[kSoundResetIndex];
  sound->setIcon(sound->style()->standardIcon(QStyle::SP_MediaVolumeMuted));
}

void StatusTab::buildGrids() {
  StatusGrid_A = makeStatusGrid(form_.TeTabSheet3, QStringLiteral("StatusGrid_A"), {17, 274}, {20, 141, 186});
  StatusGrid_B = makeStatusGrid(form_.TeTabSheet3, QStringLiteral("StatusGrid_B"), {378, 274}, {20, 193, 134});
}

void StatusTab::writeGridTitles() {
  auto fill = [](QTableWidget* g, const QStringList& numbers, const QStringList& titles) {
    // Needs both grids to have items in all three columns of 12 rows. A row with an empty title
    // also keeps its value cell empty.
    for (int r = 0; r < 12; ++r) {
      g->item(r, 0)->setText(numbers[r]);
      g->item(r, 1)->setText(titles[r]);
      g->item(r, 2)->setText(titles[r].isEmpty() ? QString() : text::kCellUnknownAtStart);
    }
  };
  fill(StatusGrid_A, text::kGridANumbers, text::kGridATitles);
  fill(StatusGrid_B, text::kGridBNumbers, text::kGridBTitles);
}

// Column 2 holds the value; any grid other than A is taken as B.
void StatusTab::setValue(Grid grid, int row, const QString& value) {
  (grid == A ? StatusGrid_A : StatusGrid_B)->item(row, 2)->setText(value);
}

void StatusTab::BUTT_A1Click() {
  auto& s = form_.state();
  auto& link = form_.link();
  // The button does nothing while a port search runs.
  if (s.LinkMode == lmSearch) return;
  // The caption doubles as the state. The stop caption means polling is running, so this click
  // ends it: it frees the cyclic box and CustomItem5, returns the link to idle, and sets the
  // program timer back to 20.
  if (BUTT_A1->text() == text::kRequestButtonStop) {
    BUTT_A1->setText(text::kRequestButton);
    CB_X0->setEnabled(true);
    form_.CustomItem5->setEnabled(true);
    s.LinkMode = lmIdle;
    link.Timer_Programm().setInterval(20);
    return;
  }
  const QString what = clickName(BUTT_A1);
  if (CB_X0->isChecked()) {
    if (s.LinkMode != lmIdle) return; // another sequence has the line
    // Polling starts once a one-shot reply still awaited has been handled.
    if (!link.enter([this] { BUTT_A1Click(); }, ModbusLink::kNoTest, what)) return;
    // Polling now runs; the controls that could change it stay disabled until the stop click.
    BUTT_A1->setText(text::kRequestButtonStop);
    CB_X0->setEnabled(false);
    form_.CustomItem5->setEnabled(false);
    link.startSequence(lmCyclicStatus, 20);
    return;
  }
  // With the box unchecked, the status block is read once and decoded as rkStatus.
  link.command([this] { BUTT_A1Click(); }, Request::read(reg::kStatusBlock, rkStatus, true), ModbusLink::kNoTest, what);
}

void StatusTab::CB_X0Click() {
  // The polling error counters start again; only an edition that counts shows them.
  form_.state().TimeoutErrorCount = 0;
  form_.state().CrcErrorCount = 0;
  // Status panel 3 is cleared along with the counters.
  form_.panels().setPanel(3, QString());
}

// Shares the path of the sound reset button in the grid of commands.
void StatusTab::BUTT_A6Click() { commandClick(kSoundResetIndex); }

// The write of c.value to c.reg is refused during a port search. It is named after the clicked
// button and hands the link this same call.
void StatusTab::commandClick(int index) {
  const StatusCommand& c = kStatusCommands[index];
  form_.link().command([this, index] { commandClick(index); }, Request::write(c.reg, c.value, rkPlainWrite),
                       ModbusLink::kNotDuringSearch, clickName(commandButtons_[index]));
}

} // namespace tavir
