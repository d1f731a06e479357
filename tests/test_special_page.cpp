// The "СПЕЦ.ПРОГР." page as the technician drives it: where everything
// stands, which frame each click, bar and box puts on the wire, how the
// setpoint, ADC and special-block replies land in the page, and the
// sequences behind the setpoint write, the loop readings and the matrix.
#include "common/register_map.h"
#include "edition_v103_01/special_page.h"
#include "test_window_rig.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QApplication>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabWidget>
#include <QWheelEvent>

using namespace tavir;
using namespace tavir::test;

namespace {

// Builds the hex text of a function-06 write to 247 the way the wire shows it, so expected lists
// compare with what the port recorded instead of hand-typed bytes.
QString writeFrame(int reg, int value) { return hex(SimPanel::request(247, 0x06, reg, value)); }
// The function-03 read of count registers from first; readFrame(0, 1) is the one-register read of
// register 0 that closes each loop reading as the variant.
QString readFrame(int first, int count) { return hex(SimPanel::request(247, 0x03, first, count)); }
// Registers 0 through 73 in one read: the frame the page sends whenever the special block is
// requested.
const QString kBlockRead = readFrame(0, 74);
// The unlock word that comes before every setpoint or device-type write in the expected lists.
const QString kUnlock = writeFrame(reg::kUnlock, word::kUnlock);
// The closing log line of an exchange that succeeded; compared as a whole string, leading spaces
// included.
const QString kOk = QStringLiteral("   : ОК.");

// The window with the special page, every frame's virtual send time recorded.
struct SpecialRig : WindowRig {
  SpecialRig() {
    // The previous write hook is captured by value because port.onWritten itself is replaced. The
    // time is noted before the frame reaches that hook, so each entry of sentAt belongs to the
    // frame at the same index of port.written.
    auto toPanel = port.onWritten;
    port.onWritten = [this, toPanel](const QByteArray& f) {
      sentAt.append(clock.nowMs());
      toPanel(f);
    };
  }
  // Index 2 is the special tab; changing to it alone sends the block read.
  void showPage() { form.TePageControl1->setCurrentIndex(2); }
  void showPageAndRead() {
    showPage();
    // Lets the block read's reply arrive, so the page holds the simulator's values before the test
    // acts.
    finishExchange();
  }
  // The panel says nothing of its own; this reply comes 10 ms after the next request.
  void replyInstead(const QByteArray& reply) {
    // A silent simulator answers nothing, so the hand-made reply is the only one the port sees.
    // The 10 ms count from this call, so the request must leave within them.
    sim.fault = SimPanel::Fault::Silent;
    clock.callAfter(10, [this, reply] { port.deliver(reply); });
  }
  // Check boxes and radio buttons alike, through QAbstractButton.
  bool checked(const QString& name) { return find<QAbstractButton>(name)->isChecked(); }
  QString label(const QString& name) { return find<QLabel>(name)->text(); }
  QSpinBox* field() { return find<QSpinBox>("TeSpinEdit3"); }
  // The bars are numbered 1 to 4 in their names, one per output.
  QScrollBar* bar(int n) { return find<QScrollBar>(QStringLiteral("TeScrollBar%1").arg(n)); }
  // Checked boxes among CB_E0..CB_E15 in index order, so expectations can be one QStringList.
  QStringList matrixBoxes() {
    QStringList on;
    for (int k = 0; k < 16; ++k)
      if (checked(QStringLiteral("CB_E%1").arg(k))) on << QStringLiteral("CB_E%1").arg(k);
    return on;
  }
  int writesTo(int reg) {
    int n = 0;
    // An 8-byte frame with function 0x06 and the register in bytes 2 and 3. Byte 2 must be 0, so
    // only registers below 256 are counted, which covers this page's registers.
    for (const auto& f : port.written) n += f.size() == 8 && f[1] == 0x06 && f[3] == char(reg) && f[2] == 0;
    return n;
  }
  // Virtual send times in the order of port.written; tests clear both together when they time from
  // a click.
  QList<long long> sentAt;
};

// The labels beside bars 1 to 4, in bar order.
const QStringList kDelayLabels = {"TeLabel2", "TeLabel6", "TeLabel8", "TeLabel10"};

// A function-03 reply of 247 claiming byteCount and carrying that many data bytes.
QByteArray blockReply(const SimPanel& sim, int byteCount) {
  // byteCount goes in as the count byte and sets the data length, so a test can send a short or
  // odd block.
  QByteArray f = bytes({247, 0x03, byteCount});
  for (int i = 0; i < byteCount; ++i) {
    // Two bytes per register, high byte first: byte 5 is the low byte of register 2, and an odd
    // count ends on a high byte.
    const uint16_t r = sim.registers[i / 2];
    f.append(static_cast<char>(i % 2 == 0 ? r >> 8 : r & 0xFF));
  }
  // The checksum is appended so the reply passes the frame check and only the byte count is under
  // test.
  return withCrc(f);
}

} // namespace

// ---------------------------------------------------------------------------
// The page

TEST(SpecialPageLayout, GroupsAndControlsAtTheirPlaces) {
  SpecialRig rig;
  auto* page = rig.find<QWidget>("TeTabSheet6");
  ASSERT_NE(page, nullptr);
  // The special tab is TeTabSheet6 at index 2 of the main page control.
  EXPECT_EQ(rig.form.TePageControl1->indexOf(page), 2);
  EXPECT_EQ(rig.form.TePageControl1->tabText(2), "СПЕЦ.ПРОГР.");

  struct Box {
    const char* name;
    const char* parent;
    QString caption;
    QRect at;
  };
  // Each group box with its exact caption, geometry and parent; the two АСПТ groups nest inside
  // TeGroupBox15.
  const Box boxes[] = {
      {"TeGroupBox3", "TeTabSheet6", "  ИСП. 00 - 03  ", {8, 16, 281, 121}},
      {"TeGroupBox5", "TeTabSheet6", "  ИСП. 04  ", {296, 16, 281, 121}},
      {"TeGroupBox11", "TeTabSheet6", "  АЦП  ", {8, 144, 737, 73}},
      {"TeGroupBox15", "TeTabSheet6", "  АСПТ  ", {8, 224, 737, 201}},
      {"TeGroupBox12", "TeGroupBox15", "  ЗАДЕРЖКА ВЫХОДОВ АСПТ  ", {12, 16, 421, 177}},
      {"TeGroupBox14", "TeGroupBox15", "  МАТРИЦА УПРАВЛЕНИЯ АСПТ  ", {440, 16, 283, 177}},
      {"TeGroupBox16", "TeTabSheet6", "  КОНТРОЛЬ ПИТАНИЯ  ", {8, 425, 217, 80}}, // its lower line off the page's edge
  };
  for (const auto& b : boxes) {
    auto* box = rig.find<QGroupBox>(b.name);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), b.caption) << b.name;
    EXPECT_EQ(box->geometry(), b.at) << b.name;
    EXPECT_EQ(box->parentWidget()->objectName(), b.parent) << b.name;
  }

  struct Control {
    const char* name;
    const char* parent;
    QString caption;
    QString hint;
    QRect at; // empty: not checked here
  };
  const Control controls[] = {
      {"TeSpinEdit3", "TeTabSheet6", {}, "  УСТАВКА (ЧТЕНИЕ/ЗАПИСЬ)  ", {592, 24, 137, 21}},
      {"BUTT_K6", "TeTabSheet6", "ПРОЧИТАТЬ", "  ПРОЧИТАТЬ УСТАВКУ ЗОНЫ ШС/АКБ  ", {592, 64, 137, 30}},
      {"BUTT_K7", "TeTabSheet6", "ЗАПИСАТЬ", "  ЗАПИСАТЬ УСТАВКУ ЗОНЫ ШС/АКБ  ", {592, 104, 137, 30}},
      {"BUTT_K1", "TeGroupBox11", "ШПС1", "  ЧТЕНИЕ ДАННЫХ АЦП ШС1  "},
      {"BUTT_K2", "TeGroupBox11", "ШПС2", "  ЧТЕНИЕ ДАННЫХ АЦП ШС2  "},
      {"BUTT_K3", "TeGroupBox11", "ШПС3", "  ЧТЕНИЕ ДАННЫХ АЦП ШС3  "},
      {"BUTT_K4", "TeGroupBox11", "ШПС4", "  ЧТЕНИЕ ДАННЫХ АЦП ШС4  "},
      {"BUTT_K5", "TeGroupBox11", "РИП", "  ЧТЕНИЕ ДАННЫХ АЦП КАНАЛА КОНТРОЛЯ АКБ  ", {584, 25, 137, 30}},
      {"TeButton1", "TeTabSheet6", "&ЗАПРОС ПАРАМЕТРОВ", "  ЗАПРОС ТЕКУЩЕЙ КОНФИГУРАЦИИ ПРИБОРА  ", {539, 470, 190, 33}},
      {"TeButton3", "TeTabSheet6", "", "  СБРОС ЗВУК.СИГНАЛИЗАЦИИ   ", {507, 470, 33, 33}},
      {"TeScrollBar1", "TeGroupBox12", {}, "  НЕСТАНДАРТНАЯ ЗАДЕРЖКА АСПТ-1  "},
      {"TeScrollBar4", "TeGroupBox12", {}, "  НЕСТАНДАРТНАЯ ЗАДЕРЖКА АСПТ-4  "},
      {"CB_E0", "TeGroupBox14", "", "  ШС1(ПЖ.) -> ВКЛ. АСПТ-1  "},
      {"CB_E5", "TeGroupBox14", "", "  ШС2(ПЖ.) -> ВКЛ. АСПТ-2  "},
      {"CB_E7", "TeGroupBox14", "", "  ШС2(ПЖ.) -> ВКЛ. АСПТ-4  "},
      {"CB_E14", "TeGroupBox14", "", "  ШС4(ПЖ.) -> ВКЛ. АСПТ-3  "},
      {"CB_G0", "TeGroupBox14", "   БЛОКИРОВКА ПОЖАРНЫХ ВЫХОДОВ АСПТ",
       "  БЛОКИРОВКА РАЗОМКНУТЫХ ВЫХОДОВ АСПТ ПО ФАКТУ ЗАМЫКАНИЯ ЛЮБОГО ИЗ ВЫХОДОВ АСПТ  "},
      {"CB_F0", "TeGroupBox16", "", "  КОНТРОЛЬ НЕИСПРАВНОСТИ СЕТЕВОВОГО ВХОДА ПИТАНИЯ  "},
      {"CB_F1", "TeGroupBox16", "", "  КОНТРОЛЬ НЕИСПРАВНОСТИ БАТАРЕЙНОГО ВХОДА ПИТАНИЯ  "},
      {"CB_F2", "TeGroupBox16", "", "ОТКЛЮЧЕНИЕ ФИКСАЦИИ НЕИСПРАВНОСТЕЙ ПО ПИТАНИЮ С БЛОКИРОВКОЙ ЗВУК. СИГНАЛИЗАЦИИ "},
  };
  for (const auto& c : controls) {
    auto* w = rig.find<QWidget>(c.name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget()->objectName(), c.parent) << c.name;
    EXPECT_EQ(w->toolTip(), c.hint) << c.name;
    // Only buttons carry a caption; the spin box and the scroll bars are checked for parent and
    // hint alone.
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      EXPECT_EQ(b->text(), c.caption) << c.name;
    }
    // A default QRect is null, so entries without a rectangle skip the geometry check.
    if (!c.at.isNull()) {
      EXPECT_EQ(w->geometry(), c.at) << c.name;
    }
  }
  // TeButton3 has an empty caption, so it must show an icon.
  EXPECT_FALSE(rig.find<QPushButton>("TeButton3")->icon().isNull());
  // The ADC buttons stand in one row, left to right.
  for (int n = 1; n < 5; ++n) {
    // Neighbouring ADC buttons share a top edge and do not overlap, which fixes the order K1 to K5
    // from left to right.
    const QRect a = rig.find<QWidget>(QStringLiteral("BUTT_K%1").arg(n))->geometry();
    const QRect b = rig.find<QWidget>(QStringLiteral("BUTT_K%1").arg(n + 1))->geometry();
    EXPECT_EQ(a.top(), b.top());
    EXPECT_LT(a.right(), b.left());
  }

  QStringList pageLabels;
  // findChildren searches recursively, so labels inside nested groups are collected too.
  for (auto* l : page->findChildren<QLabel*>()) pageLabels << l->text();
  for (const char* s : {"ШПС - АКТИВ", "ШПС - ПАССИВ", "РИП", "ЗАДЕРЖКА", "АСПТ1:", "АСПТ4:", "ПОЖАР :", "ШС1", "ШС4",
                        "АСПТ1", "АСПТ4", "ВХОД <СЕТЬ>", "ВХОД <АКБ.>", "ОТКЛЮЧЕНИЕ ФИКС. НЕИСПР."})
    EXPECT_TRUE(pageLabels.contains(QString::fromUtf8(s))) << s;
  EXPECT_EQ(pageLabels.count("ШПС - АКТИВ"), 2); // one per setpoint group
  EXPECT_EQ(pageLabels.count("*"), 2);           // mains and battery control are on by default
}

TEST(SpecialPageLayout, SetpointButtonsInTheirColumns) {
  SpecialRig rig;
  struct Radio {
    const char* number;
    QString caption;
    int column, row;
  };
  const Radio radios[] = {
      {"01", "0,410 кОм", 0, 0}, {"02", "1,450 кОм", 0, 1}, {"03", "3,000 кОм", 0, 2},
      {"04", "8,600 кОм", 0, 3}, {"05", "0,325 кОм", 1, 0}, {"06", "0,975 кОм", 1, 1},
      {"07", "2,025 кОм", 1, 2}, {"08", "9,600 кОм", 1, 3}, {"09", "10 В", 2, 0},
  };
  // x of the three columns; rows step down 16 px from y 40, so RB_08, column 1 and row 3, stands
  // at (120, 88).
  const int columnX[] = {18, 120, 222};
  for (const auto& r : radios) {
    for (const char* prefix : {"RB_", "RC_"}) {
      const QString name = QString::fromLatin1(prefix) + r.number;
      auto* b = rig.find<QRadioButton>(name);
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(b->text(), r.caption) << name.toStdString();
      EXPECT_EQ(b->x(), columnX[r.column]) << name.toStdString();
      EXPECT_EQ(b->y(), 40 + 16 * r.row) << name.toStdString();
      // The same nine captions appear in both groups: RB_ in TeGroupBox3 and RC_ in TeGroupBox5.
      EXPECT_EQ(b->parentWidget()->objectName(), prefix[1] == 'B' ? "TeGroupBox3" : "TeGroupBox5");
    }
  }
}

TEST(SpecialPageLayout, MatrixBoxesStandUnderTheirLoopAndBesideTheirOutput) {
  SpecialRig rig;
  auto* group = rig.find<QGroupBox>("TeGroupBox14");
  auto labelAt = [&](const QString& text) {
    for (auto* l : group->findChildren<QLabel*>())
      if (l->text() == text) return l->geometry();
    ADD_FAILURE() << text.toStdString();
    return QRect();
  };
  for (int loop = 1; loop <= 4; ++loop) {
    for (int output = 1; output <= 4; ++output) {
      // The loop picks the column and the output picks the row: loop 3, output 2 is CB_E9.
      const QString name = QStringLiteral("CB_E%1").arg(4 * (loop - 1) + (output - 1));
      const QRect box = rig.find<QWidget>(name)->geometry();
      // A box is centred under its ШС label and level with its АСПТ label.
      EXPECT_EQ(box.center().x(), labelAt(QStringLiteral("ШС%1").arg(loop)).center().x()) << name.toStdString();
      EXPECT_EQ(box.top(), labelAt(QStringLiteral("АСПТ%1").arg(output)).top()) << name.toStdString();
      // Columns stand 48 px apart and rows 24 px apart, counted from CB_E0.
      EXPECT_EQ(box.left(), rig.find<QWidget>("CB_E0")->x() + 48 * (loop - 1));
      EXPECT_EQ(box.top(), rig.find<QWidget>("CB_E0")->y() + 24 * (output - 1));
    }
  }
  // The output-lock box sits below the last row of column one, CB_E3 being loop 1, output 4.
  EXPECT_GT(rig.find<QWidget>("CB_G0")->y(), rig.find<QWidget>("CB_E3")->geometry().bottom());
}

TEST(SpecialPageLayout, AtStartNothingIsReadAndTheControlsShowTheirDefaults) {
  SpecialRig rig;
  // RB_01 is checked from the start, matching SetpointRegister 83, so BUTT_K6 works before any
  // choice is made.
  EXPECT_TRUE(rig.checked("RB_01"));
  for (int i = 1; i <= 9; ++i) {
    if (i > 1) {
      EXPECT_FALSE(rig.checked(QStringLiteral("RB_%1").arg(i, 2, 10, QLatin1Char('0'))));
    }
    EXPECT_FALSE(rig.checked(QStringLiteral("RC_%1").arg(i, 2, 10, QLatin1Char('0'))));
  }
  EXPECT_EQ(rig.form.state().SetpointRegister, 83);
  EXPECT_EQ(rig.field()->value(), 0);
  EXPECT_EQ(rig.field()->minimum(), 0);
  // The field runs 0 to 1200; a larger value from the panel is clamped to 1200.
  EXPECT_EQ(rig.field()->maximum(), 1200);
  EXPECT_EQ(rig.field()->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(rig.bar(n)->value(), 0);
    EXPECT_EQ(rig.bar(n)->minimum(), 0);
    // 18 positions, 0 to 17; position p reads (p + 1) × 10 s, so 0 reads 10 s.
    EXPECT_EQ(rig.bar(n)->maximum(), 17);
    EXPECT_EQ(rig.label(kDelayLabels[n - 1]), " 10 сек.");
  }
  EXPECT_TRUE(rig.matrixBoxes().isEmpty());
  for (const char* n : {"CB_G0", "CB_F0", "CB_F1", "CB_F2"}) EXPECT_FALSE(rig.checked(n)) << n;
  // Building the window sends nothing; reads start with the tab or a button.
  EXPECT_TRUE(rig.wire().isEmpty());
}

// ---------------------------------------------------------------------------
// Setpoints

TEST(SpecialSetpoints, EachButtonReadsItsOwnRegister) {
  SpecialRig rig;
  // Within a group the registers count down the rows: RB_01..04 read 83..80 and RB_05..08 read
  // 87..84. Each RC_ register is its RB_ twin plus 8, and the ninth buttons read 96 and 97.
  const std::pair<const char*, int> cases[] = {
      {"RB_01", 83}, {"RB_02", 82}, {"RB_03", 81}, {"RB_04", 80}, {"RB_05", 87}, {"RB_06", 86},
      {"RB_07", 85}, {"RB_08", 84}, {"RB_09", 96}, {"RC_01", 91}, {"RC_02", 90}, {"RC_03", 89},
      {"RC_04", 88}, {"RC_05", 95}, {"RC_06", 94}, {"RC_07", 93}, {"RC_08", 92}, {"RC_09", 97},
  };
  for (const auto& [name, reg] : cases) {
    SCOPED_TRACE(name);
    // A distinct value per register, 500 plus its number, shows that the field took this
    // register's reply and not an earlier one.
    rig.sim.registers[reg] = static_cast<uint16_t>(500 + reg);
    rig.click(name);
    rig.port.written.clear();
    rig.click("BUTT_K6");
    // Choosing sent nothing, so the wire holds only the one read of the chosen register.
    EXPECT_EQ(rig.wire(), QStringList({readFrame(reg, 1)}));
    EXPECT_EQ(rig.form.state().RequestKind, rkSetpoint);
    rig.finishExchange();
    EXPECT_EQ(rig.field()->value(), 500 + reg);
    EXPECT_EQ(rig.log().last(), kOk);
  }
}

TEST(SpecialSetpoints, ChoosingInOneGroupClearsTheOther) {
  SpecialRig rig;
  // The RB_ and RC_ buttons form one exclusive set across two group boxes, and SetpointRegister
  // follows the last choice.
  rig.click("RB_02");
  rig.click("RC_05");
  EXPECT_EQ(rig.form.state().SetpointRegister, 95);
  EXPECT_TRUE(rig.checked("RC_05"));
  for (int i = 1; i <= 9; ++i) EXPECT_FALSE(rig.checked(QStringLiteral("RB_0%1").arg(i))) << i;
  rig.click("RB_09");
  EXPECT_EQ(rig.form.state().SetpointRegister, 96);
  for (int i = 1; i <= 9; ++i) EXPECT_FALSE(rig.checked(QStringLiteral("RC_0%1").arg(i))) << i;
  rig.click("RC_05"); // checked again after being cleared from outside its group
  EXPECT_TRUE(rig.checked("RC_05"));
  EXPECT_FALSE(rig.checked("RB_09"));
  EXPECT_EQ(rig.form.state().SetpointRegister, 95);
  EXPECT_TRUE(rig.wire().isEmpty()); // choosing sends nothing
}

TEST(SpecialSetpoints, AValueAboveTheFieldShowsAs1200AndIsWrittenAs1200) {
  SpecialRig rig;
  // 1500 is past the field's maximum, so the spin box shows the clamped value.
  rig.sim.registers[82] = 1500;
  rig.click("RB_02");
  rig.click("BUTT_K6");
  rig.finishExchange();
  EXPECT_EQ(rig.field()->value(), 1200);
  EXPECT_EQ(rig.field()->text(), "1200");

  // Taken before the click, so the unlock at sentAt[1] can be timed from the press.
  const long long pressedAt = rig.clock.nowMs();
  rig.click("BUTT_K7");
  EXPECT_EQ(rig.wire().size(), 1); // the step machine writes 20 ms later
  rig.settle();
  // Earlier read, unlock, then the write of the clamped 1200: the field's value is written, not
  // the panel's 1500.
  EXPECT_EQ(rig.wire(), QStringList({readFrame(82, 1), kUnlock, writeFrame(82, 1200)}));
  ASSERT_EQ(rig.sentAt.size(), 3);
  EXPECT_EQ(rig.sentAt[1] - pressedAt, 20);
  EXPECT_EQ(rig.sim.registers[82], 1200);
  EXPECT_EQ(rig.log().last(), kOk);
  EXPECT_EQ(rig.field()->value(), 1200); // nothing is read back
}

TEST(SpecialSetpoints, ATypedValueIsWrittenToTheCheckedSetpoint) {
  SpecialRig rig;
  rig.click("RC_07");
  rig.field()->setValue(333);
  rig.click("BUTT_K7");
  rig.settle();
  // A write needs no read before it: the unlock, then the field's 333 to register 93, which
  // belongs to RC_07.
  EXPECT_EQ(rig.wire(), QStringList({kUnlock, writeFrame(93, 333)}));
  EXPECT_EQ(rig.sim.registers[93], 333);
}

TEST(SpecialSetpoints, TypedDigitsShowAndAreWrittenWithinTheFieldsRange) {
  struct Case {
    const char* keys; // "\b": Backspace
    const char* shown; // once the field is left for "ЗАПИСАТЬ"
    int written;       // -1: nothing is written
  };
  // The cases show the keys replace the 700 already there. Digits past 1200 pin to 1200 while
  // typing, the minus sign is refused as the minimum is 0, and Backspace empties the field, which
  // writes nothing.
  const Case cases[] = {
      {"1500", "1200", 1200}, {"1200", "1200", 1200}, {"9999", "1200", 1200}, {"12345", "1200", 1200},
      {"1199", "1199", 1199}, {"0", "0", 0},          {"-5", "5", 5},         {"\b", "", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    SpecialRig rig;
    rig.showActive();
    rig.showPageAndRead();
    rig.click("RB_03");
    rig.field()->setValue(700); // a number already in the field
    // Clears the block read so the wire holds only what the setpoint write sends.
    rig.port.written.clear();
    rig.typeInto("TeSpinEdit3", QString::fromLatin1(c.keys));
    EXPECT_EQ(rig.field()->text(), c.shown); // as typed, before the field is left
    // A real mouse click moves focus from the field to the button; the checks around it show that
    // leaving the field keeps the text as typed.
    QTest::mouseClick(rig.find<QPushButton>("BUTT_K7"), Qt::LeftButton);
    EXPECT_NE(QApplication::focusWidget(), static_cast<QWidget*>(rig.field()));
    EXPECT_EQ(rig.field()->text(), c.shown);
    rig.settle();
    // An empty field sends no frame at all, not even the unlock.
    if (c.written < 0) {
      EXPECT_TRUE(rig.wire().isEmpty());
    } else {
      // Register 81 belongs to RB_03.
      EXPECT_EQ(rig.wire(), QStringList({kUnlock, writeFrame(81, c.written)}));
      EXPECT_EQ(rig.sim.registers[81], c.written);
    }
    EXPECT_EQ(rig.field()->text(), c.shown);
  }
}

TEST(SpecialSetpoints, AnEmptiedFieldShowsTheNextValueThatComes) {
  SpecialRig rig;
  rig.showActive();
  rig.sim.registers[83] = 0;
  rig.typeInto("TeSpinEdit3", "\b");
  rig.click("BUTT_K6"); // the same number the field held before
  rig.finishExchange();
  // The text comes back although the value never changed, and the write that follows sends that 0
  // to register 83.
  EXPECT_EQ(rig.field()->text(), "0");
  rig.click("BUTT_K7");
  rig.settle();
  EXPECT_EQ(rig.wire(), QStringList({readFrame(83, 1), kUnlock, writeFrame(83, 0)}));
}

TEST(SpecialSetpoints, SetpointAndProgrammingWritesKeepTheirOwnTargets) {
  // A setpoint chosen while the device type is being written: the type still
  // lands on register 0, and no setpoint changes.
  {
    SpecialRig rig;
    // 50 ms replies keep the unlock's reply pending while the setpoint radio is clicked.
    rig.sim.replyDelayMs = 50;
    const uint16_t before = rig.sim.registers[89];
    // On the wire, RB_D1 is an unlock and then a write of 9 to register 0.
    rig.click("RB_D1");
    rig.advanceUntil([&] { return rig.wire().size() == 1; }); // the unlock word is out
    rig.click("RC_03");
    rig.settle();
    // The type write keeps register 0 and the value 9, although SetpointRegister changed during
    // its sequence.
    EXPECT_EQ(rig.wire(), QStringList({kUnlock, writeFrame(0, 9)}));
    EXPECT_EQ(rig.sim.registers[0], 9);
    EXPECT_EQ(rig.sim.registers[89], before);
    rig.click("BUTT_K6"); // the choice holds for the setpoint buttons
    EXPECT_EQ(rig.wire().last(), readFrame(89, 1));
  }
  // A setpoint written in the unlock's wait of the device type's sequence:
  // it waits for the type's write, then goes to its own register.
  {
    SpecialRig rig;
    rig.sim.replyDelayMs = 50;
    rig.click("RB_05");
    rig.field()->setValue(700);
    // On the wire, RB_D2 writes 10 to register 0.
    rig.click("RB_D2");
    rig.advanceUntil([&] { return rig.wire().size() == 1; });
    rig.click("BUTT_K7");
    rig.settle();
    // The setpoint sequence waits for the type's to end, then sends its own unlock and its write
    // to 87, RB_05's register.
    EXPECT_EQ(rig.wire(), QStringList({kUnlock, writeFrame(0, 10), kUnlock, writeFrame(87, 700)}));
    EXPECT_EQ(rig.sim.registers[87], 700);
    // reg::kType04 is the value RB_D2 wrote.
    EXPECT_EQ(rig.sim.registers[0], reg::kType04);
  }
}

// ---------------------------------------------------------------------------
// ADC readings and the loop resistance

TEST(SpecialAdc, EachLoopReadsItsChannelThenTheVariant) {
  for (int loop = 1; loop <= 4; ++loop) {
    SCOPED_TRACE(loop);
    SpecialRig rig;
    // Loop n's ADC value is held in register 100 + n.
    rig.sim.registers[100 + loop] = 512;
    rig.click(QStringLiteral("BUTT_K%1").arg(loop));
    // A loop button sends nothing at once; its first frame leaves 20 ms after the click, here at
    // time 20.
    EXPECT_TRUE(rig.wire().isEmpty());
    rig.settle();
    // Two reads: the ADC channel, then register 0, whose value picks the factor for the
    // resistance.
    EXPECT_EQ(rig.wire(), QStringList({readFrame(100 + loop, 1), readFrame(0, 1)}));
    EXPECT_EQ(rig.sentAt[0], 20);
    EXPECT_EQ(rig.field()->value(), 512);
    // 512 gives (1024 / 512 − 1) × 0.665 = 0.665 kΩ with the simulator's register 0.
    EXPECT_EQ(rig.log().mid(rig.log().size() - 2), QStringList({"   : R=0.665кОм", kOk}));
    EXPECT_EQ(rig.form.state().LinkMode, lmIdle);
  }
}

TEST(SpecialAdc, TheSupplyChannelIsReadAtOnceWithoutAResistance) {
  SpecialRig rig;
  // BUTT_K5 reads register 105 alone and at once: no 20 ms wait, no variant read and no resistance
  // line.
  rig.click("BUTT_K5");
  EXPECT_EQ(rig.wire(), QStringList({readFrame(105, 1)}));
  rig.settle();
  EXPECT_EQ(rig.wire().size(), 1);
  EXPECT_EQ(rig.field()->value(), rig.sim.registers[105]);
  EXPECT_EQ(rig.log().last(), kOk);
  for (const auto& line : rig.log()) EXPECT_FALSE(line.contains("R=") || line.contains("R>")) << line.toStdString();
}

TEST(SpecialAdc, LoopResistanceByReadingAndVariant) {
  struct Case {
    uint16_t adc;
    uint16_t variant;
    QString line;
  };
  // A resistance above 10 kΩ prints as R>10кОм instead of a number.
  const QString above = QStringLiteral("   : R>10кОм");
  const QString badId = QStringLiteral("   : НЕВЕРНЫЙ ID УСТРОЙСТВА.");
  // R = (1024 / adc − 1) × factor; the factor is 0.665 for variants 8 and 9 and 1.330 for 10. Adc
  // 64 gives 15 × 0.665 = 9.975, adc 121 at variant 10 gives (8.463 − 1) × 1.330 = 9.926, and adc
  // 1100 goes below zero. Variants 7, 16 and 0x0108 are refused as a wrong device ID, with no ОК
  // line.
  const Case cases[] = {
      {0, 8, above},                        // 1024 x 0.665
      {63, 8, above},     {63, 9, above},   // 10.144
      {64, 8, "   : R=9.975кОм"},  {64, 9, "   : R=9.975кОм"},
      {120, 10, above},                     // 10.019
      {121, 10, "   : R=9.926кОм"},
      {512, 8, "   : R=0.665кОм"}, {512, 9, "   : R=0.665кОм"}, {512, 10, "   : R=1.330кОм"},
      {1024, 8, "   : R=0.000кОм"}, {1024, 10, "   : R=0.000кОм"},
      {1100, 8, "   : R=-0.046кОм"},
      {512, 16, badId},   {512, 0x0108, badId}, {512, 7, badId},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("ADC %1, variant %2").arg(c.adc).arg(c.variant).toStdString());
    SpecialRig rig;
    rig.sim.registers[102] = c.adc;
    rig.sim.registers[0] = c.variant;
    rig.click("BUTT_K2");
    rig.settle();
    // The field shows the ADC value even when the variant is then refused.
    EXPECT_EQ(rig.field()->value(), c.adc);
    const QStringList log = rig.log();
    if (c.line == badId) {
      EXPECT_EQ(log.last(), badId);
      EXPECT_FALSE(log.contains(kOk));
    } else {
      EXPECT_EQ(log.mid(log.size() - 2), QStringList({c.line, kOk}));
    }
    EXPECT_EQ(log[0], "TX : " + readFrame(0, 1) + " "); // the log ends on the variant read
  }
}

TEST(SpecialAdc, AReadingThatTimesOutEndsTheSequence) {
  SpecialRig rig;
  // 77 marks the field, so the test can see that a failed reading leaves it untouched.
  rig.field()->setValue(77);
  rig.sim.fault = SimPanel::Fault::Silent;
  rig.click("BUTT_K3");
  rig.settle();
  // Once the ADC read times out, the variant read is never sent.
  EXPECT_EQ(rig.wire(), QStringList({readFrame(103, 1)}));
  EXPECT_EQ(rig.log().last(), "   : TIME OUT.");
  EXPECT_EQ(rig.field()->value(), 77);
  EXPECT_EQ(rig.form.state().LinkMode, lmIdle);
}

TEST(SpecialAdc, AReadingStartedWhileTheBlockIsAwaitedTakesNeitherForTheOther) {
  SpecialRig rig;
  // Values that tell the two replies apart: mains control 1 in the block, 256 in the reading.
  rig.sim.registers[reg::kMainsControl] = 1;
  rig.sim.registers[102] = 256;
  rig.showPage();
  rig.click("BUTT_K2"); // the block read's reply is still on its way
  rig.settle();
  // The ADC read waits for the block's reply, then its two reads follow in order.
  EXPECT_EQ(rig.wire(), QStringList({kBlockRead, readFrame(102, 1), readFrame(0, 1)}));
  EXPECT_TRUE(rig.checked("CB_F0"));          // the block was decoded as the block
  EXPECT_EQ(rig.field()->value(), 256);        // the reading as the reading
  // 256 gives (1024 / 256 − 1) × 0.665 = 1.995 kΩ.
  EXPECT_EQ(rig.log().mid(rig.log().size() - 2), QStringList({"   : R=1.995кОм", kOk}));
}

TEST(SpecialAdc, TwoPressesWithinOneReplyWaitShowEachReadingForWhatItWasReadFrom) {
  struct Case {
    const char* first;
    const char* second; // pressed while the first press's reading is awaited
    QStringList wire;
    int fieldAfterFirst;
    int field;
    QString resistance; // the line that closes the log, if any
  };
  // r83 is the setpoint read, RB_01 being checked by default.
  const QString r0 = readFrame(0, 1), r101 = readFrame(101, 1), r102 = readFrame(102, 1), r105 = readFrame(105, 1),
                r83 = readFrame(83, 1);
  // Each case gives the wire in order, the field after the first reply, the field at the end, and
  // the resistance line before ОК, if there is one.
  const Case cases[] = {
      {"BUTT_K1", "BUTT_K2", {r101, r102, r0}, 512, 256, "   : R=1.995кОм"},
      // The supply's reading comes in between the loop's two steps, yet the
      // resistance is the loop's own.
      {"BUTT_K1", "BUTT_K5", {r101, r105, r0}, 512, 300, "   : R=0.665кОм"},
      {"BUTT_K5", "BUTT_K2", {r105, r102, r0}, 300, 256, "   : R=1.995кОм"},
      {"BUTT_K5", "BUTT_K5", {r105, r105}, 300, 300, QString()},
      // The setpoint read waits as a reading does.
      {"BUTT_K1", "BUTT_K6", {r101, r83, r0}, 512, 700, "   : R=0.665кОм"},
      {"BUTT_K6", "BUTT_K2", {r83, r102, r0}, 700, 256, "   : R=1.995кОм"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " then " + c.second);
    SpecialRig rig;
    rig.sim.registers[101] = 512;
    rig.sim.registers[102] = 256;
    rig.sim.registers[105] = 300;
    rig.sim.registers[83] = 700;
    // With 100 ms replies, the second press comes 30 ms after the first frame, and 60 ms still
    // falls inside the wait.
    rig.sim.replyDelayMs = 100;
    rig.click(c.first);
    ASSERT_TRUE(rig.advanceUntil([&] { return rig.wire().size() == 1; }));
    rig.advance(30);
    rig.click(c.second);
    rig.advance(30);
    EXPECT_EQ(rig.wire().size(), 1); // held back behind the reply on its way

    // The first reply lands; at this point the log shows the first press's exchange alone.
    rig.finishExchange();
    EXPECT_EQ(rig.field()->value(), c.fieldAfterFirst);
    EXPECT_EQ(rig.log().first(), "TX : " + c.wire[0] + " ");
    EXPECT_EQ(rig.log().last(), kOk);

    // The held press runs now; a loop's variant read still comes last, after any other press
    // between its steps.
    rig.settle();
    EXPECT_EQ(rig.wire(), c.wire);
    EXPECT_EQ(rig.field()->value(), c.field);
    const QStringList log = rig.log();
    // Neither reply was decoded as the answer to the other request.
    EXPECT_FALSE(log.contains("   : НЕВЕРНЫЙ ID УСТРОЙСТВА."));
    EXPECT_FALSE(log.contains("   : CRC ERROR."));
    EXPECT_EQ(log.last(), kOk);
    if (!c.resistance.isEmpty()) {
      EXPECT_EQ(log[log.size() - 2], c.resistance);
    }
  }
}

// ---------------------------------------------------------------------------
// The special block

TEST(SpecialBlock, ShowingThePageAndTheButtonReadTheBlock) {
  SpecialRig rig;
  // Delay 2 becomes 5; the other delays keep the simulator's own codes.
  rig.sim.registers[reg::kAsptDelay1 + 1] = 5;
  rig.sim.registers[reg::kControlMatrix] = 0x8001;
  rig.sim.registers[reg::kOutputLock] = 3;
  rig.sim.registers[reg::kPowerFaultsUnlatched] = 0x0100;
  rig.sim.registers[reg::kBatteryControl] = 0;
  rig.showPage();
  EXPECT_EQ(rig.wire(), QStringList({kBlockRead}));
  // ParamsLoading is 1 while the block is awaited.
  EXPECT_EQ(rig.form.state().ParamsLoading, 1);
  EXPECT_EQ(rig.form.state().RequestKind, rkSpecialBlock);
  rig.finishExchange();
  EXPECT_EQ(rig.log().last(), kOk);
  EXPECT_EQ(rig.bar(2)->value(), 5);
  // Position 5 reads (5 + 1) × 10 = 60 s; delay 1, left at 2, reads 30 s.
  EXPECT_EQ(rig.label("TeLabel6"), " 60 сек.");
  EXPECT_EQ(rig.bar(1)->value(), 2);
  EXPECT_EQ(rig.label("TeLabel2"), " 30 сек.");
  // CB_Ek stands for bit 15 − k, and 0x8001 holds bits 15 and 0, so CB_E0 and CB_E15.
  EXPECT_EQ(rig.matrixBoxes(), QStringList({"CB_E0", "CB_E15"}));
  EXPECT_TRUE(rig.checked("CB_G0"));
  EXPECT_TRUE(rig.checked("CB_F0"));
  EXPECT_FALSE(rig.checked("CB_F1"));
  EXPECT_TRUE(rig.checked("CB_F2")); // any value but 0
  EXPECT_EQ(rig.wire().size(), 1);   // the boxes changed, nothing was written

  // 0x0100 is bit 8, shown as CB_E7 once the button reads the block again.
  rig.sim.registers[reg::kControlMatrix] = 0x0100;
  rig.click("TeButton1");
  rig.finishExchange();
  EXPECT_EQ(rig.matrixBoxes(), QStringList({"CB_E7"}));
  // Leaving the tab and coming back reads again: three block reads, from the tab, the button and
  // the tab.
  rig.form.TePageControl1->setCurrentIndex(0);
  rig.showPageAndRead();
  EXPECT_EQ(rig.wire(), QStringList({kBlockRead, kBlockRead, kBlockRead}));
}

TEST(SpecialBlock, DelayCodesBeyondTheBars) {
  struct Case {
    uint16_t code;
    int position;
    QString text;
  };
  // The bar stops at 17 for every larger code, but the label follows the code, not the bar: 20
  // reads 210 s, and 25 and 0xFFFF read as listed.
  const Case cases[] = {
      {0, 0, " 10 сек."}, {17, 17, "180 сек."}, {20, 17, "210 сек."}, {25, 17, "  4 сек."}, {0xFFFF, 17, "  0 сек."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    SpecialRig rig;
    rig.sim.registers[reg::kAsptDelay1] = c.code;
    rig.showPageAndRead();
    EXPECT_EQ(rig.bar(1)->value(), c.position);
    EXPECT_EQ(rig.label("TeLabel2"), c.text);
    // Pinning the bar at 17 writes nothing back to the panel.
    EXPECT_EQ(rig.wire().size(), 1);
  }
}

TEST(SpecialBlock, ByteCounts) {
  struct Case {
    int byteCount;
    bool decoded;
    bool powerFaultsBox; // CB_F2 after the reply, register 73 being 1
  };
  // 144 bytes end at register 71 and are not decoded; 146 reach register 72 and are. Register 73,
  // holding 1, is complete only in 148, the one count here that checks CB_F2.
  const Case cases[] = {{144, false, false}, {146, true, false}, {147, true, false}, {148, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.byteCount);
    SpecialRig rig;
    rig.showPageAndRead(); // the factory block: delays 30 s, matrix on its diagonal
    const QStringList matrixBefore = rig.matrixBoxes();

    auto& r = rig.sim.registers;
    // Each new value differs from the factory block, so a decoded reply shows: delay 4 becomes 13,
    // read as 140 s.
    for (int i = 0; i < 4; ++i) r[reg::kAsptDelay1 + i] = static_cast<uint16_t>(10 + i);
    r[reg::kMainsControl] = 0;
    r[reg::kControlMatrix] = 0x00F0;
    r[reg::kOutputLock] = 1;
    r[reg::kPowerFaultsUnlatched] = 1;
    // The built reply stands in for the simulator's answer to the next request, the button's block
    // read.
    rig.replyInstead(blockReply(rig.sim, c.byteCount));
    rig.click("TeButton1");
    rig.finishExchange();

    EXPECT_EQ(rig.log().contains(kOk), c.decoded);
    // A short block is dropped without printing the error line.
    EXPECT_FALSE(rig.log().contains("   : ОШИБКА."));
    // ParamsLoading returns to 0 whether or not the block was used.
    EXPECT_EQ(rig.form.state().ParamsLoading, 0);
    if (!c.decoded) {
      // Not decoded: every control keeps the factory block's values.
      EXPECT_EQ(rig.matrixBoxes(), matrixBefore);
      EXPECT_EQ(rig.bar(4)->value(), 2);
      EXPECT_TRUE(rig.checked("CB_F0"));
      EXPECT_FALSE(rig.checked("CB_G0"));
      continue;
    }
    EXPECT_EQ(rig.bar(4)->value(), 13);
    EXPECT_EQ(rig.label("TeLabel10"), "140 сек.");
    EXPECT_FALSE(rig.checked("CB_F0"));
    // 0x00F0 is bits 7 to 4, that is CB_E8 to CB_E11.
    EXPECT_EQ(rig.matrixBoxes(), QStringList({"CB_E8", "CB_E9", "CB_E10", "CB_E11"}));
    EXPECT_TRUE(rig.checked("CB_G0"));
    EXPECT_EQ(rig.checked("CB_F2"), c.powerFaultsBox);
    // Two block reads and nothing else; filling the controls from a reply sends no writes.
    EXPECT_EQ(rig.wire().size(), 2); // nothing written while filling
  }
}

TEST(SpecialBlock, SoundResetButtonSendsTheStatusPagesCommand) {
  SpecialRig rig;
  // The button writes the sound-reset word at once, with no unlock and no wait.
  rig.click("TeButton3");
  EXPECT_EQ(rig.wire(), QStringList({writeFrame(reg::kSoundReset, word::kSoundReset)}));
}

// ---------------------------------------------------------------------------
// Power control and the output lock

TEST(SpecialSwitches, EachBoxWritesItsRegister) {
  // Mains control is 69, battery control 70, the output lock 72 and the unlatched power faults 73.
  const std::pair<const char*, int> cases[] = {{"CB_F0", 69}, {"CB_F1", 70}, {"CB_G0", 72}, {"CB_F2", 73}};
  for (const auto& [name, reg] : cases) {
    SCOPED_TRACE(name);
    SpecialRig rig;
    // The panel's 5 is never read: the click writes 1 or 0 from the box's own new state.
    rig.sim.registers[reg] = 5;
    rig.click(name);
    EXPECT_EQ(rig.wire(), QStringList({writeFrame(reg, 1)}));
    EXPECT_EQ(rig.form.state().RequestKind, rkPlainWrite);
    rig.settle();
    EXPECT_EQ(rig.log().last(), kOk);
    rig.click(name);
    rig.settle();
    EXPECT_EQ(rig.wire(), QStringList({writeFrame(reg, 1), writeFrame(reg, 0)})); // no read-back
    EXPECT_EQ(rig.sim.registers[reg], 0);
  }
}

TEST(SpecialSwitches, ClicksThatCannotBeWrittenSendNothing) {
  SpecialRig rig;
  // Clicks are refused while the link is searching.
  rig.form.state().LinkMode = lmSearch;
  rig.click("CB_F1");
  rig.click("CB_E3");
  EXPECT_TRUE(rig.wire().isEmpty());
  // Taken back: the boxes never show a setting the panel did not get.
  EXPECT_FALSE(rig.checked("CB_F1"));
  EXPECT_FALSE(rig.checked("CB_E3"));
  rig.form.state().LinkMode = lmIdle;

  rig.sim.replyDelayMs = 100;
  rig.sim.registers[72] = 0;    // the output lock off
  rig.sim.registers[71] = 0x0000; // no matrix bit
  rig.click("TeButton1");
  rig.click("CB_G0"); // while the block read is awaited
  rig.click("CB_E4");
  // Both boxes are taken back at once, before the block arrives.
  EXPECT_FALSE(rig.checked("CB_G0"));
  EXPECT_FALSE(rig.checked("CB_E4"));
  rig.settle();
  // Only the block read went out; neither click was parked for later.
  EXPECT_EQ(rig.wire(), QStringList({kBlockRead}));
  EXPECT_FALSE(rig.checked("CB_G0")); // and the block shows what the panel holds
  EXPECT_FALSE(rig.checked("CB_E4"));
}

TEST(SpecialSwitches, AParkedClickDisplacedByALaterOneGoesBack) {
  // Both clicks come while an ADC reading's reply is awaited; only the later
  // one is replayed, and the box of the earlier one shows the panel's setting again.
  struct Later {
    const char* what;
    std::function<void(SpecialRig&)> act;
    QString frame;
  };
  const Later laters[] = {
      {"a delay bar moved", [](SpecialRig& r) { r.bar(1)->triggerAction(QAbstractSlider::SliderSingleStepAdd); },
       writeFrame(40, 1)},
      {"the output lock ticked", [](SpecialRig& r) { r.click("CB_G0"); }, writeFrame(72, 1)},
  };
  // The earlier click is a power box or a matrix box, each with the register it would change.
  const std::pair<const char*, int> earliers[] = {{"CB_F0", reg::kMainsControl}, {"CB_E5", reg::kControlMatrix}};
  for (const auto& [box, reg] : earliers) {
    for (const auto& later : laters) {
      SCOPED_TRACE(std::string(box) + ", then " + later.what);
      SpecialRig rig;
      rig.sim.registers[reg] = 0;
      rig.sim.registers[reg::kOutputLock] = 0;
      rig.sim.registers[reg::kAsptDelay1] = 0;
      rig.showPageAndRead();
      rig.port.written.clear();
      // 100 ms replies keep the ADC exchange open while both clicks come.
      rig.sim.replyDelayMs = 100;
      rig.click("BUTT_K1");
      rig.advanceUntil([&] { return rig.wire().size() == 1; }); // the ADC read is out
      rig.click(box);
      later.act(rig);
      // Both clicks are held back while the ADC reply is awaited.
      EXPECT_EQ(rig.wire().size(), 1);
      rig.advanceUntil([&] { return rig.wire().size() == 2; });
      EXPECT_EQ(rig.wire().last(), later.frame);
      EXPECT_FALSE(rig.checked(box)) << "as soon as the later click is replayed";
      rig.settle();
      // The later click's write goes between the ADC read and the variant read, and the earlier
      // box's register is never written.
      EXPECT_EQ(rig.wire(), QStringList({readFrame(101, 1), later.frame, readFrame(0, 1)}));
      EXPECT_EQ(rig.sim.registers[reg], 0);
      EXPECT_FALSE(rig.checked(box));
    }
  }
}

TEST(SpecialSwitches, AParkedClickWhoseReplayIsCalledOffGoesBack) {
  // Parked behind an ADC read; a block read let through the gate before the
  // replay is due calls the replay off: nothing is written, and the box shows
  // the panel's setting at once, not only when the block comes.
  SpecialRig rig;
  rig.sim.registers[reg::kBatteryControl] = 0;
  rig.sim.replyDelayMs = 100;
  rig.click("BUTT_K1");
  rig.advanceUntil([&] { return rig.wire().size() == 1; });
  rig.click("CB_F1");
  // A parked click stays on screen until its replay goes out or is called off.
  EXPECT_TRUE(rig.checked("CB_F1"));
  rig.finishExchange();
  rig.click("TeButton1"); // between the reply and the replay, nothing awaited: out at once
  EXPECT_EQ(rig.wire().last(), kBlockRead);
  // The box is back before the block read's reply has come.
  rig.advance(30); // the block is still awaited
  EXPECT_FALSE(rig.checked("CB_F1"));
  rig.settle();
  // No write ever reaches register 70.
  EXPECT_EQ(rig.writesTo(reg::kBatteryControl), 0);
  EXPECT_FALSE(rig.checked("CB_F1"));
}

// ---------------------------------------------------------------------------
// The control matrix

TEST(SpecialMatrix, ABoxChangesOnlyItsOwnBit) {
  struct Case {
    const char* what;
    uint16_t shown;   // register 71 when the page was read
    uint16_t panel;   // register 71 when the box is clicked
    const char* box;
    uint16_t written;
  };
  // CB_Ek is bit 15 − k: CB_E5 is 0x0400, CB_E0 0x8000 and CB_E15 0x0001. The write is the panel's
  // current word with that bit turned, so 0x1234 with CB_E5 set becomes 0x1634, although the page
  // had shown 0x0000.
  const Case cases[] = {
      {"set CB_E5 in an empty matrix", 0x0000, 0x0000, "CB_E5", 0x0400},
      {"clear CB_E0 in a full matrix", 0xFFFF, 0xFFFF, "CB_E0", 0x7FFF},
      {"set CB_E15", 0x0000, 0x0000, "CB_E15", 0x0001},
      {"the other bits are the panel's", 0x0000, 0x1234, "CB_E5", 0x1634},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SpecialRig rig;
    rig.sim.registers[reg::kControlMatrix] = c.shown;
    rig.showPageAndRead();
    rig.port.written.clear();
    rig.sentAt.clear();
    // The panel's word now differs from what the page shows, to tell which of the two the write
    // starts from.
    rig.sim.registers[reg::kControlMatrix] = c.panel;
    const long long clickedAt = rig.clock.nowMs();
    rig.click(c.box);
    // A matrix click sends nothing at once; the read of 71 leaves 20 ms later.
    EXPECT_TRUE(rig.wire().isEmpty());
    rig.settle();
    // The read of 71, the word written back with the bit turned, then the whole block read.
    EXPECT_EQ(rig.wire(), QStringList({readFrame(71, 1), writeFrame(71, c.written), kBlockRead}));
    ASSERT_EQ(rig.sentAt.size(), 3);
    EXPECT_EQ(rig.sentAt[0] - clickedAt, 20);
    EXPECT_EQ(rig.sim.registers[reg::kControlMatrix], c.written);
    EXPECT_EQ(rig.log().last(), kOk);
    EXPECT_EQ(rig.form.state().LinkMode, lmIdle);
    // The closing read shows the matrix as the panel now holds it.
    for (int k = 0; k < 16; ++k)
      EXPECT_EQ(rig.checked(QStringLiteral("CB_E%1").arg(k)), (c.written >> (15 - k) & 1) != 0) << k;
  }
}

TEST(SpecialMatrix, ASecondBoxClickedDuringTheFirstsReadReplacesIt) {
  SpecialRig rig;
  rig.sim.registers[reg::kControlMatrix] = 0x0000;
  rig.showPageAndRead();
  rig.port.written.clear();
  rig.sim.replyDelayMs = 100;
  rig.click("CB_E5");
  rig.advanceUntil([&] { return rig.wire().size() == 1; }); // the first read is out
  rig.click("CB_E10");
  EXPECT_EQ(rig.wire().size(), 1);
  rig.settle();
  // The second click starts over: a fresh read of 71, then a write with CB_E10's bit alone,
  // 0x0020; CB_E5's 0x0400 is never written.
  EXPECT_EQ(rig.wire(), QStringList({readFrame(71, 1), readFrame(71, 1), writeFrame(71, 0x0020), kBlockRead}));
  EXPECT_EQ(rig.sim.registers[reg::kControlMatrix], 0x0020);
  EXPECT_EQ(rig.matrixBoxes(), QStringList({"CB_E10"})); // CB_E5 back as the panel has it
}

TEST(SpecialMatrix, ACommandBetweenTheReadAndTheWriteCannotTakeTheReadsPlace) {
  SpecialRig rig;
  rig.sim.registers[reg::kControlMatrix] = 0x8421;
  rig.sim.replyDelayMs = 100;
  // CB_E1 is bit 14, so 0x8421 with it set becomes 0xC421.
  rig.click("CB_E1");
  rig.advanceUntil([&] { return rig.wire().size() == 1; });
  rig.click("CB_F0"); // parked until the read's reply, then written in between
  rig.settle();
  // The write of 69 goes between the read and the matrix write, and the matrix value still comes
  // from the read of 71, not from the reply to the write of 69.
  EXPECT_EQ(rig.wire(), QStringList({readFrame(71, 1), writeFrame(69, 1), writeFrame(71, 0xC421), kBlockRead}));
  EXPECT_EQ(rig.sim.registers[reg::kControlMatrix], 0xC421);
  EXPECT_EQ(rig.sim.registers[reg::kMainsControl], 1);
}

TEST(SpecialMatrix, AFailedOrRefusedReadWritesNothingAndTheBoxGoesBack) {
  struct Case {
    SimPanel::Fault fault;
    QString lastLine;
    uint16_t panel; // register 71; the click turns CB_E2 the other way
  };
  // CB_E2 is bit 13, 0x2000: with it clear the click checks the box, with it set it unchecks it.
  const Case cases[] = {
      {SimPanel::Fault::Silent, "   : TIME OUT.", 0x0000},
      {SimPanel::Fault::Exception, "   : ОШИБКА.", 0x0000},
      {SimPanel::Fault::Exception, "   : ОШИБКА.", 0x2000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lastLine.toStdString() + (c.panel ? " unchecked" : " checked"));
    SpecialRig rig;
    rig.sim.registers[reg::kControlMatrix] = c.panel;
    rig.showPageAndRead();
    rig.port.written.clear();
    rig.sim.fault = c.fault;
    rig.click("CB_E2");
    EXPECT_EQ(rig.checked("CB_E2"), c.panel == 0);
    rig.settle();
    // The read alone; no write follows a timeout or an exception reply.
    EXPECT_EQ(rig.wire(), QStringList({readFrame(71, 1)}));
    EXPECT_EQ(rig.log().last(), c.lastLine);
    EXPECT_EQ(rig.form.state().LinkMode, lmIdle);
    EXPECT_EQ(rig.checked("CB_E2"), c.panel != 0); // as the panel holds it
    EXPECT_EQ(rig.sim.registers[reg::kControlMatrix], c.panel);
  }
}

TEST(SpecialMatrix, ASequenceReplacedBeforeItsWriteTakesTheBoxBack) {
  // Register 71 has CB_E6's bit; the click clears it on screen only.
  struct Case {
    const char* button;
    QStringList frames; // what the button's own sequence sends
  };
  // BUTT_K7 writes the field's 0 to register 83, RB_01's.
  const Case cases[] = {
      {"BUTT_K1", {readFrame(101, 1), readFrame(0, 1)}}, {"BUTT_K2", {readFrame(102, 1), readFrame(0, 1)}},
      {"BUTT_K3", {readFrame(103, 1), readFrame(0, 1)}}, {"BUTT_K4", {readFrame(104, 1), readFrame(0, 1)}},
      {"BUTT_K7", {kUnlock, writeFrame(83, 0)}},
  };
  for (bool afterRead : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.button) + (afterRead ? " between the read and the write" : " before the read"));
      SpecialRig rig;
      // 0x0200 is bit 9, CB_E6's, so the box starts checked and the click unchecks it.
      rig.sim.registers[reg::kControlMatrix] = 0x0200;
      rig.showPageAndRead();
      rig.port.written.clear();
      rig.click("CB_E6");
      EXPECT_FALSE(rig.checked("CB_E6"));
      QStringList wire = c.frames;
      // With afterRead, the read of 71 completes, and the other button is pressed before the
      // matrix write goes out.
      if (afterRead) {
        rig.advanceUntil([&] { return rig.wire().size() == 1; });
        rig.finishExchange();
        wire.prepend(readFrame(71, 1));
      }
      rig.click(c.button);
      rig.advanceUntil([&] { return rig.wire().size() == (afterRead ? 2 : 1); });
      EXPECT_TRUE(rig.checked("CB_E6")) << "as soon as the other sequence goes out";
      rig.settle();
      EXPECT_EQ(rig.wire(), wire);
      // The matrix word is never written, whichever button replaced the sequence.
      EXPECT_EQ(rig.sim.registers[reg::kControlMatrix], 0x0200);
      EXPECT_TRUE(rig.checked("CB_E6"));
    }
  }
}

TEST(SpecialMatrix, ARefusedWriteIsFollowedByTheBlockRead) {
  SpecialRig rig;
  rig.sim.registers[reg::kControlMatrix] = 0;
  rig.click("CB_E3");
  rig.advanceUntil([&] { return rig.wire().size() == 1; });
  rig.finishExchange();
  // The read was answered normally; the exception hits the write alone.
  rig.sim.fault = SimPanel::Fault::Exception; // the write is refused
  rig.advanceUntil([&] { return rig.wire().size() == 2; });
  rig.finishExchange();
  rig.sim.fault = SimPanel::Fault::None;
  rig.settle();
  // 0x1000 is CB_E3's bit 12; the write is refused, so the panel keeps 0 and the block read shows
  // an empty matrix.
  EXPECT_EQ(rig.wire(), QStringList({readFrame(71, 1), writeFrame(71, 0x1000), kBlockRead}));
  EXPECT_TRUE(rig.matrixBoxes().isEmpty()); // the page shows what the panel kept
}

// ---------------------------------------------------------------------------
// The delay bars

TEST(SpecialDelays, ArrowAndTrackClicksWriteAtOnce) {
  SpecialRig rig;
  rig.showPageAndRead(); // the bars stand at 2
  rig.port.written.clear();
  struct Step {
    QAbstractSlider::SliderAction action;
    int position;
    QString text;
  };
  // Single and page steps each move one position here. Each step writes at once to register 40 +
  // bar − 1, so bar 3 writes to 42.
  const Step steps[] = {
      {QAbstractSlider::SliderSingleStepAdd, 3, " 40 сек."},
      {QAbstractSlider::SliderPageStepAdd, 4, " 50 сек."},
      {QAbstractSlider::SliderSingleStepSub, 3, " 40 сек."},
      {QAbstractSlider::SliderPageStepSub, 2, " 30 сек."},
  };
  QStringList expected;
  for (const auto& s : steps) {
    rig.bar(3)->triggerAction(s.action);
    expected << writeFrame(42, s.position);
    EXPECT_EQ(rig.wire(), expected);
    EXPECT_EQ(rig.label("TeLabel8"), s.text);
    EXPECT_EQ(rig.form.state().RequestKind, rkDelayWrite);
    // ParamsLoading is 1 while a delay write is awaited, as it is for the block read.
    EXPECT_EQ(rig.form.state().ParamsLoading, 1);
    rig.finishExchange();
    EXPECT_EQ(rig.log().last(), kOk);
    EXPECT_EQ(rig.sim.registers[42], s.position);
  }
  // Two steps up and two down leave the bar where it started.
  EXPECT_EQ(rig.bar(3)->value(), 2);
}

TEST(SpecialDelays, ADraggedThumbRelabelsAndWritesOnceOnRelease) {
  SpecialRig rig;
  rig.showPageAndRead();
  rig.port.written.clear();
  QScrollBar* bar = rig.bar(2);
  // setSliderDown stands for a held thumb: positions relabel at once, but nothing is written until
  // release.
  bar->setSliderDown(true);
  bar->setSliderPosition(5);
  EXPECT_EQ(rig.label("TeLabel6"), " 60 сек.");
  bar->setSliderPosition(17);
  bar->setSliderPosition(40); // past the end: the bar stops at 17
  EXPECT_EQ(rig.label("TeLabel6"), "180 сек.");
  bar->setSliderPosition(9);
  // A whole second held still writes nothing.
  rig.advance(1000);
  EXPECT_TRUE(rig.wire().isEmpty());
  bar->setSliderDown(false);
  EXPECT_EQ(rig.wire(), QStringList({writeFrame(41, 9)}));
  // Position 9 reads (9 + 1) × 10 = 100 s.
  EXPECT_EQ(rig.label("TeLabel6"), "100 сек.");
  rig.settle();
  // The release writes once, and no other frame follows.
  EXPECT_EQ(rig.wire().size(), 1);
  EXPECT_EQ(rig.sim.registers[41], 9);
}

TEST(SpecialDelays, ABarMovedTwiceWhileASequencesReplyIsAwaitedWritesOnce) {
  SpecialRig rig;
  rig.sim.replyDelayMs = 100;
  rig.click("BUTT_K1");
  rig.advanceUntil([&] { return rig.wire().size() == 1; }); // the ADC read is out
  // The page was never read, so bar 1 starts at 0; two steps bring it to 2, and the label follows
  // each step at once.
  rig.bar(1)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(rig.label("TeLabel2"), " 20 сек.");
  rig.bar(1)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(rig.label("TeLabel2"), " 30 сек.");
  EXPECT_EQ(rig.wire().size(), 1);
  rig.settle();
  // Only the last position is written, between the ADC read and the variant read.
  EXPECT_EQ(rig.wire(), QStringList({readFrame(101, 1), writeFrame(40, 2), readFrame(0, 1)}));
  ASSERT_EQ(rig.sentAt.size(), 3);
  // The write 20 ms after the ADC reply; the reading goes on 500 ms after the write's echo.
  EXPECT_GE(rig.sentAt[2] - rig.sentAt[1], 600);
  EXPECT_LE(rig.sentAt[2] - rig.sentAt[1], 620);
  EXPECT_EQ(rig.sim.registers[40], 2);
  EXPECT_EQ(rig.log().mid(rig.log().size() - 2).last(), kOk);
}

TEST(SpecialDelays, EventsThatWriteNothingLeaveTheBarWhereItStood) {
  SpecialRig rig;
  rig.showPageAndRead();
  rig.port.written.clear();
  // Top and bottom have no write of their own.
  rig.bar(4)->triggerAction(QAbstractSlider::SliderToMaximum);
  rig.bar(4)->triggerAction(QAbstractSlider::SliderToMinimum);
  // The bar is still at 2, so neither action moved it.
  EXPECT_EQ(rig.bar(4)->value(), 2);
  EXPECT_EQ(rig.label("TeLabel10"), " 30 сек.");
  EXPECT_TRUE(rig.wire().isEmpty());
  // While a block read is awaited the bars keep still.
  rig.sim.replyDelayMs = 100;
  rig.click("TeButton1");
  // A step taken while the block read is awaited is ignored: the bar and its label stay, and no
  // write joins the block read.
  rig.bar(4)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(rig.bar(4)->value(), 2);
  EXPECT_EQ(rig.label("TeLabel10"), " 30 сек.");
  rig.settle();
  EXPECT_EQ(rig.wire(), QStringList({kBlockRead}));
}

namespace {
// Where a part of a scroll bar is, as the style draws it.
QPoint partOf(QScrollBar* bar, QStyle::SubControl part) {
  // The option is filled from the bar's own state, so the style returns the rectangle it paints;
  // its centre is where a click lands.
  QStyleOptionSlider opt;
  opt.initFrom(bar);
  opt.orientation = bar->orientation();
  opt.minimum = bar->minimum();
  opt.maximum = bar->maximum();
  opt.sliderPosition = bar->sliderPosition();
  opt.sliderValue = bar->value();
  opt.singleStep = bar->singleStep();
  opt.pageStep = bar->pageStep();
  opt.upsideDown = bar->invertedAppearance();
  return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar).center();
}
void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
  // The button is always the left one; held carries LeftButton on press and move and NoButton on
  // release, as real mouse events do.
  QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}
} // namespace

TEST(SpecialDelays, WithTheMouseAnArrowClickWritesOnceAndADragOnRelease) {
  SpecialRig rig;
  rig.form.show();
  rig.showPageAndRead();
  rig.port.written.clear();
  QScrollBar* bar = rig.bar(1);

  const QPoint arrow = partOf(bar, QStyle::SC_ScrollBarAddLine);
  // A press and release on the add arrow moves bar 1 from 2 to 3 and writes once.
  mouse(bar, QEvent::MouseButtonPress, arrow, Qt::LeftButton);
  mouse(bar, QEvent::MouseButtonRelease, arrow, Qt::NoButton);
  EXPECT_EQ(rig.wire(), QStringList({writeFrame(40, 3)}));
  rig.settle();

  const QPoint thumb = partOf(bar, QStyle::SC_ScrollBarSlider);
  const QPoint end = partOf(bar, QStyle::SC_ScrollBarAddLine);
  mouse(bar, QEvent::MouseButtonPress, thumb, Qt::LeftButton);
  // Moves the thumb in 10 px steps to the arrow's centre, past the bar's end, so it reaches 17
  // with no write while held.
  for (int x = thumb.x(); x <= end.x(); x += 10) mouse(bar, QEvent::MouseMove, {x, thumb.y()}, Qt::LeftButton);
  EXPECT_EQ(rig.wire().size(), 1);
  EXPECT_EQ(rig.label("TeLabel2"), "180 сек.");
  // The release writes 17, the one write for the whole drag.
  mouse(bar, QEvent::MouseButtonRelease, {end.x(), thumb.y()}, Qt::NoButton);
  EXPECT_EQ(rig.wire(), QStringList({writeFrame(40, 3), writeFrame(40, 17)}));
  rig.settle();
  EXPECT_EQ(rig.sim.registers[40], 17);
}

TEST(SpecialDelays, AWheelPassingOverABarOrTheFieldChangesNothing) {
  SpecialRig rig;
  rig.form.show();
  rig.showPageAndRead();
  rig.port.written.clear();
  // A value of the field's own, so a wheel change to the field would show.
  rig.field()->setValue(500);
  for (QWidget* w : {static_cast<QWidget*>(rig.bar(1)), static_cast<QWidget*>(rig.field())}) {
    // One notch each way: a bar moved by the wheel could end back at 2 on screen but would still
    // leave writes, so the empty wire is the deciding check.
    for (int delta : {-120, 120}) {
      QWheelEvent wheel(w->rect().center(), w->mapToGlobal(w->rect().center()), QPoint(), QPoint(0, delta),
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(w, &wheel);
    }
  }
  rig.settle();
  EXPECT_EQ(rig.bar(1)->value(), 2);
  EXPECT_EQ(rig.label("TeLabel2"), " 30 сек.");
  EXPECT_EQ(rig.field()->value(), 500);
  EXPECT_TRUE(rig.wire().isEmpty());
}
