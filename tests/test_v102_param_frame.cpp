// The parameter editor of edition V.1.02 as the technician uses it on
// "ПРОГРАММИРОВАНИЕ": its look, the loop types and the block read when the tab
// is shown, the rules by which a block sets the controls, the write of every
// option, the latch boxes with their re-read, and clicks that must not be
// written. Driven through the real controls against the simulated panel.
#include "test_v102_rig.h"

#include "common/register_map.h"

#include <QLabel>

#include <map>
#include <set>

using namespace tavir;
using namespace tavir::test;

namespace {

const QString kLoopTypesRead = hex(SimPanel::request(247, 3, 12, 1));
const QString kBlockRead = hex(SimPanel::request(247, 3, 28, 35));

QString write(uint16_t reg, uint16_t value) { return hex(SimPanel::request(247, 6, reg, value)); }

QString radio(int n) { return QStringLiteral("TeRadioButton%1").arg(n); }
QString box(int n) { return QStringLiteral("TeCheckBox%1").arg(n); }

QAbstractButton* control(V102Rig& rig, const QString& name) {
  return rig.form.Frame21->findChild<QAbstractButton*>(QStringLiteral("Frame21.") + name);
}
void click(V102Rig& rig, const QString& name) { rig.click(QStringLiteral("Frame21.") + name); }

QStringList checkedAmong(V102Rig& rig, const QStringList& names) {
  QStringList on;
  for (const QString& n : names)
    if (control(rig, n)->isChecked()) on << n;
  return on;
}

QStringList loopTypes(V102Rig& rig) {
  QStringList out;
  for (QLabel* l : rig.form.Frame21->LoopTypes) out << l->text();
  return out;
}

void readBlock(V102Rig& rig) {
  click(rig, "TeButton1");
  rig.finishExchange();
}

// "ПРОГРАММИРОВАНИЕ" shown, and its two reads done.
void showTheTab(V102Rig& rig) {
  rig.showTab(1);
  rig.finishExchange();
  rig.advanceUntil([&] { return rig.awaiting(); });
  rig.finishExchange();
}

// The texts standing on a control's line to its left, left to right: the
// row's title (on its first line) and the option's caption.
QStringList onItsLine(QAbstractButton* b) {
  QList<QLabel*> found;
  for (QLabel* l : b->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
    if (l->y() == b->y() + 3 && l->x() < b->x()) found << l;
  std::sort(found.begin(), found.end(), [](QLabel* a, QLabel* c) { return a->x() < c->x(); });
  QStringList out;
  for (QLabel* l : found) out << l->text();
  return out;
}

// Every register of the frame with its controls in the order of its values
// (radio rows: 0, 1, 2, ...; a check box stands for 1 when on, 0 when off).
struct RegisterControls {
  uint16_t reg;
  QStringList controls;
};
const std::vector<RegisterControls> kRadioRegisters = {
    {28, {radio(1), radio(2), radio(3)}},          {29, {radio(16), radio(17), radio(18)}},
    {30, {radio(31), radio(32), radio(33)}},       {31, {radio(46), radio(47), radio(48)}},
    {36, {radio(5), radio(75), radio(4)}},         {37, {radio(20), radio(76), radio(19)}},
    {38, {radio(35), radio(77), radio(34)}},       {39, {radio(50), radio(78), radio(49)}},
    {40, {radio(6), radio(7), radio(8), radio(9)}}, {41, {radio(21), radio(22), radio(23), radio(24)}},
    {42, {radio(36), radio(37), radio(38), radio(39)}}, {43, {radio(51), radio(52), radio(53), radio(54)}},
    {44, {radio(10), radio(11), radio(12)}},       {45, {radio(25), radio(26), radio(27)}},
    {46, {radio(40), radio(41), radio(42)}},       {47, {radio(55), radio(56), radio(57)}},
    {48, {radio(13), radio(14), radio(15)}},       {49, {radio(28), radio(29), radio(30)}},
    {50, {radio(43), radio(44), radio(45)}},       {51, {radio(58), radio(59), radio(60)}},
    {52, {radio(67), radio(68)}},                  {53, {radio(69), radio(70)}},
    {54, {radio(71), radio(72)}},                  {55, {radio(65), radio(66), radio(73)}},
    {56, {radio(64), radio(74), radio(63)}},       {58, {radio(61), radio(62)}},
};
const std::vector<RegisterControls> kCheckRegisters = {
    {32, {box(1)}}, {33, {box(2)}}, {34, {box(3)}}, {35, {box(4)}}, {57, {box(5)}},
    {59, {box(6)}}, {60, {box(7)}}, {61, {box(8)}}, {62, {box(9)}},
};

} // namespace

TEST(V102ParamFrame, LooksAsTheFormHasIt) {
  V102Rig rig;
  v102::TFrame2& f = *rig.form.Frame21;
  EXPECT_EQ(f.parentWidget(), rig.form.TeTabSheet2);
  EXPECT_EQ(f.geometry(), QRect(15, 6, 714, 434));
  const struct {
    QWidget* box;
    const char* title;
    QRect at;
  } boxes[] = {
      {f.TeGroupBox2, "  НАСТРОЙКА ПАРАМЕТРОВ ШЛЕЙФОВ  ", {0, 16, 337, 409}},
      {f.TeGroupBox4, "  ЛОГИКА РАБОТЫ ВЫХОДА \"ПЦН-НОРМА\"  ", {368, 16, 337, 139}},
      {f.TeGroupBox5, "  ЛОГИКА РАБОТЫ ВЫХОДА \"ОПОВЕЩЕНИЕ\"  ", {368, 162, 337, 159}},
      {f.TeGroupBox3, "  РЕЖИМ ИНДИКАЦИИ \"СНЯТО С ОХРАНЫ\"  ", {368, 328, 337, 61}},
  };
  for (const auto& b : boxes) {
    EXPECT_EQ(static_cast<QGroupBox*>(b.box)->title(), b.title);
    EXPECT_EQ(b.box->geometry(), b.at) << b.title;
  }
  EXPECT_EQ(f.TeButton1->text(), "ЗАПРОС ПАРАМЕТРОВ");
  EXPECT_EQ(f.TeButton1->geometry(), QRect(371, 393, 332, 30));

  QStringList heads;
  for (const char* name : {"TeLabel1", "TeLabel25", "TeLabel27", "TeLabel28"})
    heads << f.findChild<QLabel*>(QStringLiteral("Frame21.") + name)->text();
  EXPECT_EQ(heads, QStringList({"ШС1", "ШС2", "ШС3", "ШС4"}));
  EXPECT_EQ(loopTypes(rig), QStringList({"- - -", "- - -", "- - -", "- - -"}));
  EXPECT_EQ(f.LoopTypes[2]->objectName(), "Frame21.TeLabel59");

  // 78 radio options and 9 check boxes, none with a caption of its own, all clear.
  for (int n = 1; n <= 87; ++n) {
    const QString name = n <= 78 ? radio(n) : box(n - 78);
    QAbstractButton* b = control(rig, name);
    ASSERT_NE(b, nullptr) << name.toStdString();
    EXPECT_TRUE(b->text().isEmpty()) << name.toStdString();
    EXPECT_FALSE(b->isChecked()) << name.toStdString();
  }
  EXPECT_EQ(control(rig, radio(79)), nullptr);
  EXPECT_EQ(control(rig, box(10)), nullptr);

  // Where a control stands: its loop column, its row's line, and the texts on
  // that line. A font wider than the form's moves a group's controls right,
  // all of them alike, as far as its captions need.
  const struct {
    QString control;
    int x, y;
    QStringList line;
  } places[] = {
      {box(6), 176, 48, {"ОТКЛЮЧЕНИЕ ФИКС. ТРЕВ."}},
      {radio(31), 256, 72, {"КВИТИРОВАНИЕ", "ОТКЛ."}},
      {radio(47), 296, 88, {"ВКЛ. ТРЕВ."}},
      {radio(3), 176, 104, {"ВКЛ. АСПТ *"}},
      {box(2), 216, 128, {"ПЕРЕЗАПРОС"}},
      {radio(6), 176, 152, {"ЗАДЕРЖКА ", "10 сек."}},
      {radio(22), 216, 168, {"АСПТ", "40 сек. *"}},
      {radio(54), 296, 200, {"120 сек."}},
      {radio(35), 256, 232, {"РЕЖИМ ВИ", "ВИ-ОХР. *"}},
      {radio(76), 216, 248, {"ВИ-НОРМА"}},
      {radio(49), 296, 264, {"ВИ-ТРЕВ."}},
      {radio(41), 256, 304, {"ОХРАНЫ", "60 сек. *"}},
      {radio(58), 296, 344, {"ЗАДЕРЖКА", "30 сек."}},
      {radio(15), 176, 376, {"120 сек."}},
      {radio(67), 288, 24, {"РЕЖИМ \"ПОЖАР\",", "ЗАМК. *"}},
      {radio(68), 288, 40, {"\"ВНИМАНИЕ\"", "РАЗОМКН."}},
      {radio(70), 288, 80, {"СНЯТЫ С ОХРАНЫ", "РАЗОМКН."}},
      {radio(71), 288, 104, {"ЗАДЕРЖКА ВЫДАЧИ", "ЗАМК. *"}},
      {radio(65), 288, 24, {"РЕЖИМ", "0,5 Гц. *"}},
      {radio(73), 288, 56, {"ПОСТ."}},
      {radio(64), 288, 80, {"ДЛИТЕЛЬНОСТЬ", "НЕОГР./5 МИН. *"}},
      {radio(63), 288, 96, {"ОПОВЕЩЕНИЯ ПОЖ./ОХР.", "5 МИН."}},
      {radio(74), 288, 112, {"НЕОГР."}},
      {box(5), 288, 132, {"ОТКЛЮЧЕНИЕ С КЛ."}},
      {radio(62), 288, 20, {"РЕЖИМ СВЕЧЕНИЯ", "ВСПЫШКА * "}},
      {radio(61), 288, 36, {"БЕЗ ИНДИКАЦИИ"}},
  };
  std::map<QWidget*, int> moved; // by group
  for (const auto& p : places) {
    SCOPED_TRACE(p.control.toStdString());
    QAbstractButton* b = control(rig, p.control);
    EXPECT_EQ(b->y(), p.y);
    const int by = b->x() - p.x;
    EXPECT_GE(by, 0);
    EXPECT_EQ(moved.emplace(b->parentWidget(), by).first->second, by) << "moved unlike its group";
    EXPECT_EQ(onItsLine(b), p.line);
  }
}

TEST(V102ParamFrame, EveryOptionWritesItsRegisterAndValueAtOnce) {
  V102Rig rig;
  rig.sim.fault = SimPanel::Fault::Silent; // every write is sent, answered or not
  QStringList expected;
  std::set<int> radios;
  for (const auto& r : kRadioRegisters) {
    for (int value = 0; value < r.controls.size(); ++value) {
      SCOPED_TRACE(r.controls[value].toStdString());
      click(rig, r.controls[value]);
      expected << write(r.reg, static_cast<uint16_t>(value));
      EXPECT_EQ(rig.wire().last(), expected.last());
      EXPECT_EQ(rig.form.state().RequestKind, v102::rkParameters);
      radios.insert(r.controls[value].mid(13).toInt());
      rig.finishExchange(); // a click is written once the line is free
    }
    click(rig, r.controls.last()); // checked already: no click, no write
  }
  for (const auto& r : kCheckRegisters) {
    SCOPED_TRACE(r.controls[0].toStdString());
    const bool latch = r.reg >= reg::kLatchOff1;
    click(rig, r.controls[0]);
    expected << write(r.reg, 1);
    EXPECT_EQ(rig.form.state().RequestKind, latch ? v102::rkLatchWrite : v102::rkParameters);
    rig.finishExchange();
    click(rig, r.controls[0]);
    expected << write(r.reg, 0);
    EXPECT_EQ(rig.form.state().RequestKind, v102::rkParameters);
    rig.finishExchange();
  }
  EXPECT_EQ(rig.wire(), expected);
  EXPECT_EQ(radios.size(), 78u) << "each radio option once";
  EXPECT_EQ(*radios.rbegin(), 78);
}

TEST(V102ParamFrame, ShowingTheTabReadsTheLoopTypesThenTheBlock) {
  V102Rig rig;
  rig.sim.registers[reg::kLoopSwitches] = 0x0105; // the high byte plays no part
  rig.sim.registers[28] = 1;
  rig.sim.registers[40] = 3;
  rig.sim.registers[57] = 1;
  rig.sim.registers[58] = 1;
  const long long shown = rig.clock.nowMs();
  rig.showTab(1);
  EXPECT_EQ(rig.wire(), QStringList({kLoopTypesRead}));
  EXPECT_EQ(rig.sentAt(kLoopTypesRead), QList<long long>({shown}));
  EXPECT_EQ(rig.form.state().RequestKind, v102::rkLoopTypes);

  const long long handled = rig.finishExchange();
  EXPECT_EQ(loopTypes(rig), QStringList({"ОХР.", "ПОЖ.", "ОХР.", "ПОЖ."}));
  EXPECT_EQ(rig.log().last(), "RX : " + hex(readReply(247, {0x0105})) + " ") << "no line of its own";
  rig.advanceUntil([&] { return rig.awaiting(); });
  EXPECT_EQ(rig.sentAt(kBlockRead), QList<long long>({handled + 150}));
  EXPECT_EQ(rig.form.state().ParamsLoading, 1);
  rig.finishExchange();
  EXPECT_EQ(rig.form.state().ParamsLoading, 0);
  EXPECT_EQ(checkedAmong(rig, {radio(1), radio(2), radio(3), radio(9), box(5), radio(62), radio(61)}),
            QStringList({radio(2), radio(9), box(5), radio(62)}));
  rig.advance(2000);
  EXPECT_EQ(rig.wire(), QStringList({kLoopTypesRead, kBlockRead})) << "showing a block writes nothing";

  // Away and back: the same two reads again.
  rig.sim.registers[reg::kLoopSwitches] = 0x00F8;
  rig.showTab(2);
  rig.showTab(1);
  rig.finishExchange();
  EXPECT_EQ(loopTypes(rig), QStringList({"ПОЖ.", "ПОЖ.", "ПОЖ.", "ОХР."}));
  rig.advanceUntil([&] { return rig.awaiting(); });
  rig.finishExchange();
  EXPECT_EQ(rig.wire(), QStringList({kLoopTypesRead, kBlockRead, kLoopTypesRead, kBlockRead}));
}

TEST(V102ParamFrame, ABlockSetsEachRegisterByItsRule) {
  const struct {
    const char* what;
    uint16_t reg;
    uint16_t before, value; // read one after the other
    QStringList controls;
    QStringList checked;
  } cases[] = {
      {"КВИТИРОВАНИЕ of ШС1 = 5: none", 28, 1, 5, {radio(1), radio(2), radio(3)}, {}},
      {"ЗАДЕРЖКА ОХРАНЫ of ШС1 = 3: none", 44, 2, 3, {radio(10), radio(11), radio(12)}, {}},
      {"РЕЖИМ ВИ of ШС1 = 5: as it was", 36, 1, 5, {radio(5), radio(75), radio(4)}, {radio(75)}},
      {"РЕЖИМ ВИ of ШС4 = 2", 39, 0, 2, {radio(50), radio(78), radio(49)}, {radio(49)}},
      {"ЗАДЕРЖКА АСПТ of ШС1 = 4: none", 40, 2, 4, {radio(6), radio(7), radio(8), radio(9)}, {}},
      {"ЗАДЕРЖКА АСПТ of ШС1 = 0x0102: the low byte, 80 сек.", 40, 0, 0x0102,
       {radio(6), radio(7), radio(8), radio(9)}, {radio(8)}},
      {"ПЦН in fire mode = 7: РАЗОМКН.", 52, 0, 7, {radio(67), radio(68)}, {radio(68)}},
      {"ПЦН in fire mode = 0x0100: ЗАМК.", 52, 1, 0x0100, {radio(67), radio(68)}, {radio(67)}},
      {"indication = 2: ВСПЫШКА", 58, 0, 2, {radio(62), radio(61)}, {radio(62)}},
      {"ПЕРЕЗАПРОС of ШС1 = 2: checked", 32, 0, 2, {box(1)}, {box(1)}},
      {"latch of ШС1 = 0x0100: clear", 59, 1, 0x0100, {box(6)}, {}},
      {"duration = 1: the bottom НЕОГР.", 56, 0, 1, {radio(64), radio(63), radio(74)}, {radio(74)}},
      {"duration = 2: the middle 5 МИН.", 56, 0, 2, {radio(64), radio(63), radio(74)}, {radio(63)}},
      {"duration = 3: as it was", 56, 2, 3, {radio(64), radio(63), radio(74)}, {radio(63)}},
      {"notification mode = 9: as it was", 55, 1, 9, {radio(65), radio(66), radio(73)}, {radio(66)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    V102Rig rig;
    rig.sim.registers[c.reg] = c.before;
    readBlock(rig);
    rig.sim.registers[c.reg] = c.value;
    readBlock(rig);
    EXPECT_EQ(checkedAmong(rig, c.controls), c.checked);
    EXPECT_EQ(rig.wire(), QStringList({kBlockRead, kBlockRead})) << "the controls' clicks write nothing";
    EXPECT_EQ(rig.form.state().ParamsLoading, 0);
  }
}

TEST(V102ParamFrame, ClicksWaitUntilTheBlockHasBeenShown) {
  // While the block is on its way: nothing written, the control as it was.
  V102Rig rig;
  rig.sim.registers[28] = 1;
  rig.sim.registers[32] = 1;
  readBlock(rig);
  rig.sim.replyDelayMs = 100;
  rig.sim.registers[28] = 2;
  click(rig, "TeButton1");
  click(rig, radio(1));
  click(rig, box(1));
  EXPECT_EQ(rig.wire(), QStringList({kBlockRead, kBlockRead}));
  EXPECT_EQ(checkedAmong(rig, {radio(1), radio(2), radio(3), box(1)}), QStringList({radio(2), box(1)}));
  rig.finishExchange();
  EXPECT_EQ(checkedAmong(rig, {radio(1), radio(2), radio(3)}), QStringList({radio(3)}));
  click(rig, radio(1));
  EXPECT_EQ(rig.wire().last(), write(28, 0)) << "once shown, a click goes out at once";

  // A block read that failed, however, holds every click back until one comes through.
  const struct {
    const char* what;
    std::function<void(V102Rig&)> fail;
  } failures[] = {
      {"no answer", [](V102Rig& r) { r.sim.fault = SimPanel::Fault::Silent; }},
      {"refused", [](V102Rig& r) { r.sim.fault = SimPanel::Fault::Exception; }},
      {"bad CRC", [](V102Rig& r) { r.sim.fault = SimPanel::Fault::BadCrc; }},
      {"no port", [](V102Rig& r) { r.port.failOpen = true; }},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.what);
    V102Rig rig;
    readBlock(rig);
    f.fail(rig);
    readBlock(rig);
    rig.sim.fault = SimPanel::Fault::None;
    rig.port.failOpen = false;
    const int sent = rig.port.written.size();
    click(rig, radio(2));
    click(rig, box(9));
    EXPECT_EQ(rig.port.written.size(), sent);
    EXPECT_EQ(checkedAmong(rig, {radio(1), radio(2), box(9)}), QStringList({radio(1)}));
    EXPECT_EQ(rig.form.state().ParamsLoading, 1);
    readBlock(rig);
    click(rig, radio(2));
    EXPECT_EQ(rig.wire().last(), write(28, 1));
  }
}

TEST(V102ParamFrame, AClickWhileAnEarlierRequestIsAwaitedIsPutBackAndNotWritten) {
  V102Rig rig;
  readBlock(rig);
  rig.sim.replyDelayMs = 100;
  const QStringList touched = {radio(21), radio(22), radio(23), radio(24), box(2)};
  const QStringList shown = checkedAmong(rig, touched);
  ASSERT_FALSE(shown.contains(radio(22)));
  click(rig, radio(7));
  click(rig, radio(22)); // the first write's echo still on its way
  click(rig, box(2));
  EXPECT_EQ(rig.wire().mid(1), QStringList({write(40, 1)}));
  EXPECT_EQ(checkedAmong(rig, touched), shown) << "as the panel has them";
  rig.finishExchange();
  rig.advance(1000);
  EXPECT_EQ(rig.wire().mid(1), QStringList({write(40, 1)})) << "nothing follows of itself";
  click(rig, radio(22));
  EXPECT_EQ(rig.wire().last(), write(41, 1)) << "the line free, the click is written";
}

TEST(V102ParamFrame, ALatchSwitchedOnIsReadBackAfterItsEcho) {
  V102Rig rig;
  showTheTab(rig);
  click(rig, box(8)); // ШС3
  EXPECT_EQ(rig.wire().last(), write(61, 1));
  EXPECT_EQ(rig.form.state().RequestKind, v102::rkLatchWrite);
  const long long echoed = rig.finishExchange();
  EXPECT_EQ(rig.sim.registers[61], 1);
  rig.advance(99);
  EXPECT_EQ(rig.sentAt(kBlockRead).size(), 1);
  rig.advance(1);
  EXPECT_EQ(rig.sentAt(kBlockRead).last(), echoed + 100);
  rig.finishExchange();
  EXPECT_TRUE(control(rig, box(8))->isChecked());

  // Switched off: written, nothing read.
  click(rig, box(8));
  EXPECT_EQ(rig.wire().last(), write(61, 0));
  rig.finishExchange();
  rig.advance(2000);
  EXPECT_EQ(rig.wire().size(), 5);

  // Refused: the panel's word in the log, the box as the user left it, no read.
  rig.sim.fault = SimPanel::Fault::Exception;
  rig.sim.exceptionCode = 3;
  click(rig, box(6));
  rig.finishExchange();
  rig.advance(2000);
  EXPECT_EQ(rig.wire().last(), write(59, 1));
  EXPECT_EQ(rig.log().last(), "   : ОШИБКА. - [ILLEGAL DATA VALUE]");
  EXPECT_TRUE(control(rig, box(6))->isChecked());
}

TEST(V102ParamFrame, TheReadButtonReadsTheBlockAloneAndAgainOnceTheLineIsFree) {
  V102Rig rig;
  rig.sim.replyDelayMs = 100;
  rig.sim.registers[reg::kLoopSwitches] = 0x000F;
  click(rig, "TeButton1");
  rig.advance(20);
  click(rig, "TeButton1");
  EXPECT_EQ(rig.wire(), QStringList({kBlockRead}));
  const long long first = rig.finishExchange();
  rig.advanceUntil([&] { return rig.awaiting(); });
  EXPECT_EQ(rig.sentAt(kBlockRead), QList<long long>({0, first + 50}));
  rig.finishExchange();
  rig.advance(2000);
  EXPECT_EQ(rig.wire(), QStringList({kBlockRead, kBlockRead}));
  EXPECT_EQ(loopTypes(rig), QStringList({"- - -", "- - -", "- - -", "- - -"}));
}

TEST(V102ParamFrame, TheTabShownDuringPolling) {
  // Between polls: the loop types at once, and polling stays off.
  {
    V102Rig rig;
    rig.startPolling();
    rig.finishExchange();
    const long long shown = rig.clock.nowMs();
    rig.showTab(1);
    EXPECT_EQ(rig.sentAt(kLoopTypesRead), QList<long long>({shown}));
    rig.advance(5000);
    EXPECT_EQ(rig.wire(), QStringList({hex(SimPanel::request(247, 3, 0, 14)), kLoopTypesRead, kBlockRead}));
  }
  // While a poll reply is awaited: 50 ms after it has been handled.
  {
    V102Rig rig;
    rig.sim.replyDelayMs = 100;
    rig.startPolling();
    rig.showTab(1);
    EXPECT_EQ(rig.port.written.size(), 1);
    const long long handled = rig.finishExchange();
    rig.advanceUntil([&] { return rig.awaiting(); });
    EXPECT_EQ(rig.sentAt(kLoopTypesRead), QList<long long>({handled + 50}));
  }
}

TEST(V102ParamFrame, NoBlockReadGoesOutOnceTheTabIsLeft) {
  const QString statusRead = hex(SimPanel::request(247, 3, 0, 14));
  // Left within 150 ms of the loop types' reply, with polling to come back
  // to: the block read does not go out, and the frame is free again (a block
  // read that failed earlier had held its clicks).
  {
    V102Rig rig;
    rig.sim.fault = SimPanel::Fault::Silent;
    readBlock(rig);
    ASSERT_EQ(rig.form.state().ParamsLoading, 1);
    rig.sim.fault = SimPanel::Fault::None;
    rig.startPolling();
    rig.finishExchange();
    rig.showTab(1);
    const long long typed = rig.finishExchange();
    rig.advance(100);
    rig.showTab(0);
    EXPECT_EQ(rig.form.state().ParamsLoading, 0);
    rig.advance(3000);
    EXPECT_EQ(rig.sentAt(kBlockRead).size(), 1) << "the failed one alone";
    EXPECT_EQ(rig.sentAt(statusRead).value(1), typed + 100 + 400);
    EXPECT_EQ(rig.statusPanel(2), "DEVICE : A = 247; Baud = 9600") << "no poll collided";
    EXPECT_EQ(rig.statusButton(), "СТОП");
    EXPECT_EQ(rig.form.state().ParamsLoading, 0);
  }
  // Left within 100 ms of a latch's echo: no read back.
  {
    V102Rig rig;
    showTheTab(rig);
    click(rig, box(8));
    rig.finishExchange();
    rig.advance(50);
    rig.showTab(2);
    rig.advance(2000);
    EXPECT_EQ(rig.wire(), QStringList({kLoopTypesRead, kBlockRead, write(61, 1)}));
    EXPECT_EQ(rig.form.state().ParamsLoading, 0);
  }
  // The loop types come after the tab was left: no block follows them.
  {
    V102Rig rig;
    rig.sim.replyDelayMs = 100;
    rig.showTab(1);
    rig.advance(20);
    rig.showTab(2);
    rig.finishExchange();
    rig.advance(2000);
    EXPECT_EQ(rig.wire(), QStringList({kLoopTypesRead}));
    EXPECT_EQ(rig.form.state().ParamsLoading, 0);
  }
}

TEST(V102ParamFrame, WithoutItsLoopTypesNoBlockIsRead) {
  const struct {
    const char* what;
    SimPanel::Fault fault;
  } cases[] = {{"no answer", SimPanel::Fault::Silent}, {"refused", SimPanel::Fault::Exception},
               {"bad CRC", SimPanel::Fault::BadCrc}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    V102Rig rig;
    rig.sim.fault = c.fault;
    rig.showTab(1);
    rig.finishExchange();
    rig.advance(2000);
    EXPECT_EQ(rig.wire(), QStringList({kLoopTypesRead}));
    EXPECT_EQ(loopTypes(rig), QStringList({"- - -", "- - -", "- - -", "- - -"}));
  }
}

TEST(V102ParamFrame, AReplyOfTheWrongSizeChangesNothing) {
  V102Rig rig;
  rig.sim.registers[29] = 2;
  readBlock(rig);
  rig.sim.fault = SimPanel::Fault::Silent;

  // A single register where the block was asked for: what it leaves unsaid
  // would be read from the earlier block's bytes.
  click(rig, "TeButton1");
  rig.clock.callAfter(5, [&] { rig.port.deliver(readReply(247, {1})); });
  rig.finishExchange();
  EXPECT_EQ(rig.log().last(), "   : НЕВЕРНАЯ ДЛИНА ОТВЕТА.");
  EXPECT_EQ(checkedAmong(rig, {radio(16), radio(17), radio(18)}), QStringList({radio(18)}));
  EXPECT_EQ(rig.form.state().ParamsLoading, 1) << "clicks wait for a whole block";

  // Two registers for the loop types: the labels stay, no block follows.
  rig.showTab(1);
  rig.clock.callAfter(5, [&] { rig.port.deliver(readReply(247, {0x0F, 0})); });
  rig.finishExchange();
  rig.advance(1000);
  EXPECT_EQ(rig.log().last(), "   : НЕВЕРНАЯ ДЛИНА ОТВЕТА.");
  EXPECT_EQ(loopTypes(rig), QStringList({"- - -", "- - -", "- - -", "- - -"}));
  EXPECT_EQ(rig.wire().last(), kLoopTypesRead);
}

TEST(V102ParamFrame, TheWindowPassesEachClickOnToTheFrame) {
  V102Rig rig;
  rig.sim.fault = SimPanel::Fault::Silent;
  readBlock(rig); // times out: clicks wait
  readBlock(rig);
  rig.sim.fault = SimPanel::Fault::None;
  readBlock(rig);
  v102::ProgrammingPage& page = *rig.form.programmingPage;
  page.handler("Frame21TeRadioButton8Click")();
  EXPECT_EQ(rig.wire().last(), write(40, 2));
  rig.finishExchange();
  page.handler("Frame21TeCheckBox5Click")(); // as the box stands: clear
  EXPECT_EQ(rig.wire().last(), write(57, 0));
  rig.finishExchange();
  page.handler("Frame21TeButton1Click")();
  EXPECT_EQ(rig.wire().last(), kBlockRead);
  rig.finishExchange();
  // The one option the form binds to the frame itself.
  EXPECT_THROW(page.handler("Frame21TeRadioButton52Click"), std::out_of_range);
  click(rig, radio(52));
  EXPECT_EQ(rig.wire().last(), write(43, 1));
}
