// The loop-calibration frame of edition V.1.02 on "КАЛИБРОВКА ШЛЕЙФОВ": shown
// disabled, as the form has it; enabled here, its options choose the
// register, its buttons read and write it and send the loop-mode and
// write-enable words, and a reading fills the value box and logs the loop
// resistance it stands for. Driven through the real controls against the
// simulated panel.
#include "test_v102_rig.h"

#include "common/register_map.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace tavir;
using namespace tavir::test;

namespace {

// Expected request frames in the rig's hex text, both to slave 247: a function 3 read of one
// register, and a function 6 write of one value to one register. The tests compare them with what
// went out on the port.
QString read(uint16_t reg) { return hex(SimPanel::request(247, 3, reg, 1)); }
QString write(uint16_t reg, uint16_t value) { return hex(SimPanel::request(247, 6, reg, value)); }

// Object path of the n-th option, numbered from 1 like the form's TeRadioButton names. The same
// control sits in RadioButtons[n - 1].
QString radio(int n) { return QStringLiteral("Frame61.TeRadioButton%1").arg(n); }
const QString kRead = QStringLiteral("Frame61.TeButton5");
const QString kWrite = QStringLiteral("Frame61.TeButton3");
const QString kEnableWrite = QStringLiteral("Frame61.TeButton4");
const QString kVariant04 = QStringLiteral("Frame61.TeCheckBox5");

// The registers TeRadioButton1 .. TeRadioButton23 choose.
const std::vector<uint16_t> kRegisters = {83, 82, 81, 80, 87, 86, 85, 84, 96, 91, 90, 89,
                                          88, 95, 94, 93, 92, 97, 101, 102, 103, 104, 105};

// The window with its calibration frame working: the form keeps it disabled,
// and its handlers act as they do whenever it is enabled.
struct CalibrationRig : V102Rig {
  // The plain V102Rig leaves the frame disabled, as the form builds it. Enabling it before
  // showTab(3) means the page appears with its controls already usable.
  CalibrationRig() {
    form.Frame61->setEnabled(true);
    showTab(3);
  }
  QLineEdit* valueBox() { return form.Frame61->TeMemo1; }
  // Clearing first makes the keys replace the box's text rather than append to it. keyClicks goes
  // through the line edit's own input handling, so its four-character limit applies: "12345"
  // leaves "1234".
  void type(const QString& keys) {
    valueBox()->clear();
    QTest::keyClicks(valueBox(), keys);
  }
  // Returns the 1-based numbers of every checked option across all the frame's group boxes. A
  // one-element list therefore proves that the options exclude each other across groups as well as
  // within one.
  QList<int> checkedOptions() {
    QList<int> on;
    for (int i = 0; i < form.Frame61->RadioButtons.size(); ++i)
      if (form.Frame61->RadioButtons[i]->isChecked()) on << i + 1;
    return on;
  }
};

} // namespace

// Uses the plain rig, so the frame stays disabled. Clicks on its controls must send nothing and
// must not move the choice.
TEST(V102CalibrationFrame, ShownButDisabledAsTheFormHasIt) {
  V102Rig rig;
  v102::TFrame6& f = *rig.form.Frame61;
  rig.startPolling();
  rig.finishExchange();
  rig.showTab(3);
  EXPECT_EQ(rig.form.TePageControl1->currentWidget(), rig.form.TeTabSheet4);
  // The frame has to be visible whenever the form is. A hidden form lets this check pass without
  // saying anything about the frame.
  EXPECT_TRUE(f.isVisible() || !rig.form.isVisible());
  EXPECT_FALSE(f.isEnabled());
  // Read, an option and the 12 V button are all clicked on the disabled frame, and then three
  // seconds pass.
  rig.click(kRead);
  rig.click(radio(14));
  rig.click("Frame61.TeButton1");
  rig.advance(3000);
  // The only frame on the wire is the status poll sent earlier: 14 registers from register 0. The
  // clicks add nothing, and no further poll appears in the 3000 ms.
  EXPECT_EQ(rig.wire(), QStringList({hex(SimPanel::request(247, 3, 0, 14))})) << "no request, and polling stopped";
  // The default choice stands: register 101 is kRegisters[18], the register of option 19, which is
  // still the checked option.
  EXPECT_EQ(rig.form.calibrationPage->CalibRegister, 101);
  EXPECT_TRUE(f.RadioButtons[18]->isChecked());

  EXPECT_EQ(f.geometry(), QRect(8, 0, 731, 449));
  EXPECT_EQ(f.TeGroupBox1->geometry(), QRect(0, 8, 721, 433));
  EXPECT_EQ(f.TeGroupBox2->geometry(), QRect(53, 32, 345, 145));
  EXPECT_EQ(f.TeGroupBox3->geometry(), QRect(53, 256, 345, 145));
  EXPECT_EQ(f.TeGroupBox4->geometry(), QRect(456, 32, 211, 145));
  EXPECT_EQ(f.TeGroupBox5->geometry(), QRect(456, 256, 211, 145));
  for (QGroupBox* box : {f.TeGroupBox1, f.TeGroupBox2, f.TeGroupBox3, f.TeGroupBox4, f.TeGroupBox5})
    EXPECT_TRUE(box->title().isEmpty());

  const struct {
    QPushButton* button;
    const char* caption;
    QRect at;
  } buttons[] = {
      {f.TeButton1, "ШЛЕЙФ - 12V", {24, 16, 297, 25}},  {f.TeButton2, "ШЛЕЙФ - 24V", {24, 16, 297, 25}},
      {f.TeButton5, "ЧТЕНИЕ", {32, 48, 145, 25}},       {f.TeButton3, "ЗАПИСЬ", {32, 76, 145, 25}},
      {f.TeButton4, "РАЗРЕШИТЬ ЗАПИСЬ", {32, 108, 145, 25}},
  };
  for (const auto& b : buttons) {
    EXPECT_EQ(b.button->text(), b.caption);
    EXPECT_EQ(b.button->geometry(), b.at) << b.caption;
  }
  EXPECT_EQ(f.TeMemo1->geometry(), QRect(32, 16, 145, 25));
  // Typing is held to four places, yet a reply can still put five digits into the box, as the
  // 40000 reading further down shows.
  EXPECT_EQ(f.TeMemo1->maxLength(), 4);
  EXPECT_TRUE(f.TeMemo1->text().isEmpty());
  EXPECT_EQ(f.TeCheckBox5->text(), "исп.04");
  EXPECT_FALSE(f.TeCheckBox5->isChecked());
  EXPECT_EQ(f.TeCheckBox5->pos(), QPoint(120, 31));

  const struct {
    int n;
    QWidget* box;
    const char* caption;
    QPoint at;
  } options[] = {
      {1, f.TeGroupBox2, "0,410 кОм", {24, 64}},    {2, f.TeGroupBox2, "1,875кОм", {24, 80}},
      {4, f.TeGroupBox2, "8,600 кОм", {24, 112}},   {5, f.TeGroupBox2, "0,325 кОм", {120, 64}},
      {6, f.TeGroupBox2, "0,975кОм", {120, 80}},    {8, f.TeGroupBox2, "9,600 кОм", {120, 112}},
      {9, f.TeGroupBox2, "НОРМ./НЕИСПР.", {216, 64}}, {11, f.TeGroupBox3, "1,875кОм", {24, 80}},
      {17, f.TeGroupBox3, "9,600 кОм", {120, 112}}, {18, f.TeGroupBox3, "НОРМ./НЕИСПР.", {216, 64}},
      {19, f.TeGroupBox4, "ШС №1", {24, 32}},       {22, f.TeGroupBox4, "ШС №4", {24, 80}},
      {23, f.TeGroupBox4, "КОНТРОЛЬ РИП", {24, 104}},
  };
  // Option n sits at index n - 1 of RadioButtons. Each option must carry its form name, its parent
  // group, its caption and its position.
  for (const auto& o : options) {
    QRadioButton* b = f.RadioButtons[o.n - 1];
    EXPECT_EQ(b->objectName(), radio(o.n));
    EXPECT_EQ(b->parentWidget(), o.box) << o.caption;
    EXPECT_EQ(b->text(), o.caption);
    EXPECT_EQ(b->pos(), o.at) << o.caption;
  }
  // Collects the texts of all labels under a group box. They are compared as an ordered list.
  auto labels = [](QWidget* box) {
    QStringList out;
    for (QLabel* l : box->findChildren<QLabel*>()) out << l->text();
    return out;
  };
  EXPECT_EQ(labels(f.TeGroupBox2), QStringList({"ШС - АКТИВ", "ШС - ПАССИВ", "КОНТРОЛЬ РИП"}));
  EXPECT_EQ(labels(f.TeGroupBox3), QStringList({"ШС - АКТИВ", "ШС -ПАССИВ", "КОНТРОЛЬ РИП"}));
  EXPECT_EQ(labels(f.TeGroupBox4), QStringList({"АЦП"}));
}

// Walks all 23 options. For each, the checked set must be that option alone, and a read must ask
// for kRegisters[n - 1]; option 3, for example, reads register 81.
TEST(V102CalibrationFrame, EachOptionChoosesItsRegisterAndIsTheOnlyOneChecked) {
  CalibrationRig rig;
  // The simulated panel never answers, so each read ends only through finishExchange, and the test
  // sees the request alone.
  rig.sim.fault = SimPanel::Fault::Silent;
  for (int n = 1; n <= 23; ++n) {
    SCOPED_TRACE(n);
    rig.click(radio(n));
    EXPECT_EQ(rig.checkedOptions(), QList<int>({n}));
    rig.click(kRead);
    // The newest wire frame is the read just sent. The request kind stays rkCalibration until the
    // exchange ends.
    EXPECT_EQ(rig.wire().last(), read(kRegisters[n - 1]));
    EXPECT_EQ(rig.form.state().RequestKind, v102::rkCalibration);
    rig.finishExchange(); // the next read waits for this one's end
  }
  // "ШС №2", then "0,325 кОм" of the 24 V group.
  rig.click(radio(20));
  // Option 20 sits in another group box than option 14, yet clicking 14 unchecks it. The choice
  // sets CalibRegister at once, without a read; 95 is kRegisters[13].
  rig.click(radio(14));
  EXPECT_EQ(rig.checkedOptions(), QList<int>({14}));
  EXPECT_EQ(rig.form.calibrationPage->CalibRegister, 95);
}

// The rows mark the limits the loop line keeps. K = 64 still gives 9.975 kОм, while 63 and 0 give
// ">10кОм". 787 gives 0.200, while 788, 1025 and 65535 give "<0.2kОм". исп.04 doubles the value:
// 512 gives 0.665, or 1.330 with it. Options 23, 9 and 18 log no resistance line.
TEST(V102CalibrationFrame, AReadingFillsTheBoxAndTellsTheLoopResistance) {
  const struct {
    int option; // the one checked when the reply comes
    bool variant04;
    uint16_t k;
    QString box;
    QString line; // empty: none
  } cases[] = {
      {19, false, 512, " 512", "   : Rшл=0.665kОм;"},
      {19, true, 512, " 512", "   : Rшл=1.330kОм;"},
      {19, false, 64, "  64", "   : Rшл=9.975kОм;"},
      {19, false, 63, "  63", "   : Rшл>10кОм;"},
      {19, false, 787, " 787", "   : Rшл=0.200kОм;"},
      {19, false, 788, " 788", "   : Rшл<0.2kОм;"},
      {19, false, 0, "   0", "   : Rшл>10кОм;"},
      {19, false, 1025, "1025", "   : Rшл<0.2kОм;"},
      {19, false, 65535, "65535", "   : Rшл<0.2kОм;"},
      {1, false, 150, " 150", "   : Rшл=3.875kОм;"},
      {14, true, 300, " 300", "   : Rшл=3.210kОм;"},
      {23, false, 512, " 512", ""},
      {9, false, 512, " 512", ""},
      {18, true, 512, " 512", ""},
  };
  // A fresh rig per case, with the chosen register set to K in the simulated panel. The box
  // right-aligns to four places, so 512 shows " 512" and 64 shows "  64", while 65535 shows whole.
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("option %1, K = %2").arg(c.option).arg(c.k).toStdString());
    CalibrationRig rig;
    rig.click(radio(c.option));
    if (c.variant04) rig.click(kVariant04);
    rig.sim.registers[kRegisters[c.option - 1]] = c.k;
    // Stale text in the box, which the read must clear before its request goes out.
    rig.valueBox()->setText("77");
    rig.click(kRead);
    EXPECT_TRUE(rig.valueBox()->text().isEmpty()) << "cleared as the read goes out";
    rig.finishExchange();
    EXPECT_EQ(rig.valueBox()->text(), c.box);
    const QStringList log = rig.log();
    EXPECT_TRUE(log.value(1).startsWith("RX : F7 03 02 "));
    // Everything after the dump is either exactly the one expected line or nothing at all.
    EXPECT_EQ(log.mid(2), c.line.isEmpty() ? QStringList() : QStringList({c.line}));
  }
  // The letters as they stand: Latin R and k, Cyrillic к only in ">10кОм".
  EXPECT_EQ(v102::LoopResistanceLine(512, false), QString::fromUtf16(u"   : R\u0448\u043B=0.665k\u041E\u043C;"));
  EXPECT_EQ(v102::LoopResistanceLine(0, false), QString::fromUtf16(u"   : R\u0448\u043B>10\u043A\u041E\u043C;"));
  EXPECT_EQ(v102::LoopResistanceLine(788, false), QString::fromUtf16(u"   : R\u0448\u043B<0.2k\u041E\u043C;"));
}

// The read leaves with the default option 19 (register 101). Option 23 is checked during the 100
// ms the reply takes. The value still fills the box, but no resistance line appears, because the
// line depends on the option checked when the reply arrives.
TEST(V102CalibrationFrame, TheLineFollowsTheOptionCheckedWhenTheReplyComes) {
  CalibrationRig rig;
  rig.sim.replyDelayMs = 100;
  rig.sim.registers[101] = 512;
  rig.click(kRead);
  rig.click(radio(23)); // before the reply: no line for the supply channel
  rig.finishExchange();
  EXPECT_EQ(rig.valueBox()->text(), " 512");
  // Only the two lines every exchange leaves.
  EXPECT_EQ(rig.log().size(), 2);
}

// The 12 V, 24 V and write-enable buttons each send one fixed single-register write at once,
// without reading the value box.
TEST(V102CalibrationFrame, ButtonsSendTheirWordsAtOnce) {
  const struct {
    QString button;
    QString frame;
  } cases[] = {
      {"Frame61.TeButton1", write(reg::kLoopModeCommand, word::kLoops12V)},
      {"Frame61.TeButton2", write(reg::kLoopModeCommand, word::kLoops24V)},
      {kEnableWrite, write(reg::kUnlock, word::kUnlock)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button.toStdString());
    CalibrationRig rig;
    // A value in the box that these buttons must neither send nor change.
    rig.valueBox()->setText(" 512");
    rig.click(c.button);
    EXPECT_EQ(rig.wire(), QStringList({c.frame}));
    EXPECT_EQ(rig.form.state().RequestKind, v102::rkCalibration);
    rig.finishExchange();
    // The panel echoes the write. The frame logs only that echo's dump, with no text line after
    // it.
    EXPECT_EQ(rig.log().mid(1), QStringList({"RX : " + c.frame + " "})) << "the echo alone";
    EXPECT_EQ(rig.valueBox()->text(), " 512");
  }
}

// Each row gives what the typed text sends to register 81. Decimal is taken with an optional
// leading space or sign, and hex with "$", "0x" or "0X"; "-1" wraps to 0xFFFF. A stray letter, a
// trailing space, a bare sign or prefix, a point or a comma sends nothing.
TEST(V102CalibrationFrame, WriteTakesTheBoxAsOneInteger) {
  const struct {
    const char* typed;
    int written; // -1: nothing sent
  } cases[] = {
      {" 512", 512}, {"512", 512}, {"$1F", 0x1F}, {"0x1f", 0x1F}, {"0X10", 0x10}, {"+70", 70},
      {"-1", 0xFFFF}, {"", -1},   {"5a2", -1},   {"51 ", -1},    {"-", -1},       {"0x", -1},
      {"$", -1},     {"1.5", -1}, {"1,5", -1},   {"$G", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    CalibrationRig rig;
    rig.sim.fault = SimPanel::Fault::Silent;
    rig.click(radio(3)); // register 81
    rig.type(c.typed);
    rig.click(kWrite);
    // A refused text starts no transaction, so the request kind is still rkStatus.
    if (c.written < 0) {
      EXPECT_TRUE(rig.wire().isEmpty());
      EXPECT_EQ(rig.form.state().RequestKind, v102::rkStatus);
    } else {
      EXPECT_EQ(rig.wire(), QStringList({write(81, static_cast<uint16_t>(c.written))}));
      EXPECT_EQ(rig.form.state().RequestKind, v102::rkCalibration);
    }
  }
  // A fresh rig, so the box's limit alone decides what stays of five typed digits.
  CalibrationRig rig;
  rig.type("12345");
  EXPECT_EQ(rig.valueBox()->text(), "1234") << "four places";
}

// Register 83, option 1's register, holds 150 in the simulated panel at start, as the read shows.
TEST(V102CalibrationFrame, AValueReadIsWrittenBackAfterTheWriteEnable) {
  CalibrationRig rig;
  rig.click(radio(1)); // register 83
  rig.click(kRead);
  rig.finishExchange();
  EXPECT_EQ(rig.valueBox()->text(), " 150");

  // The frame never sends the write-enable word by itself: the panel refuses.
  rig.type("160");
  // Without the write-enable word first, the panel answers with exception ILLEGAL DATA VALUE,
  // which is logged last, and register 83 keeps 150.
  rig.click(kWrite);
  rig.finishExchange();
  EXPECT_EQ(rig.log().last(), "   : ОШИБКА. - [ILLEGAL DATA VALUE]");
  EXPECT_EQ(rig.sim.registers[83], 150);

  // The enable button writes word::kUnlock to register 131. After it, the same write of 160 is
  // taken.
  rig.click(kEnableWrite);
  rig.finishExchange();
  rig.click(kWrite);
  rig.finishExchange();
  EXPECT_EQ(rig.sim.registers[83], 160);
  // Four frames in order: the read, the refused write, the enable word and the accepted repeat.
  EXPECT_EQ(rig.wire(), QStringList({read(83), write(83, 160), write(131, word::kUnlock), write(83, 160)}));

  // A reading of five places shows whole and goes back as it came.
  rig.sim.registers[83] = 40000;
  // 40000 shows in full although typing allows only four places. Write sends it back unchanged
  // because the box is not retyped.
  rig.click(kRead);
  rig.finishExchange();
  EXPECT_EQ(rig.valueBox()->text(), "40000");
  rig.click(kEnableWrite);
  rig.finishExchange();
  rig.click(kWrite);
  EXPECT_EQ(rig.wire().last(), write(83, 40000));
}

// The simulated panel answers with exception code 2. The box, which held " 512", is emptied and
// the log names the exception.
TEST(V102CalibrationFrame, ARefusedOrWrongReadLeavesTheBoxEmpty) {
  CalibrationRig rig;
  rig.sim.fault = SimPanel::Fault::Exception;
  rig.sim.exceptionCode = 2;
  rig.valueBox()->setText(" 512");
  rig.click(kRead);
  rig.finishExchange();
  EXPECT_TRUE(rig.valueBox()->text().isEmpty());
  EXPECT_EQ(rig.log().last(), "   : ОШИБКА. - [ILLEGAL DATA ADDRESS]");

  // Two registers where one was asked for.
  rig.sim.fault = SimPanel::Fault::Silent;
  rig.click(kRead);
  // The panel is silent, so the test delivers its own reply 5 ms after the read: two registers
  // (512 and 3) where one was asked for. The length check refuses it, and the box stays empty.
  rig.clock.callAfter(5, [&] { rig.port.deliver(readReply(247, {512, 3})); });
  rig.finishExchange();
  EXPECT_TRUE(rig.valueBox()->text().isEmpty());
  EXPECT_EQ(rig.log().last(), "   : НЕВЕРНАЯ ДЛИНА ОТВЕТА.");
}

// handler() finds the page's handlers by the form's event-handler names. Calling them directly
// acts as the clicks do: option 7 chooses register 85, TeButton5 reads it, and TeButton2 writes
// the 24 V word to register 100.
TEST(V102CalibrationFrame, TheWindowsHandlersByName) {
  CalibrationRig rig;
  rig.sim.fault = SimPanel::Fault::Silent;
  v102::CalibrationPage& page = *rig.form.calibrationPage;
  page.handler("Frame61TeRadioButton7Click")();
  page.handler("Frame61TeButton5Click")();
  EXPECT_EQ(rig.wire().last(), read(85));
  rig.finishExchange();
  page.handler("Frame61TeButton2Click")();
  EXPECT_EQ(rig.wire().last(), write(100, word::kLoops24V));
}
