// The "ПРОГРАММИРОВАНИЕ" page as the technician drives it: what it shows, how
// a parameter block lands in its controls, which frame each click puts on
// the wire, and the write sequences behind the latch boxes, the device type
// and the factory reset.
#include "common/texts.h"
#include "test_window_rig.h"
#include "window/programming_tab.h"
#include "common/register_map.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <set>

using namespace tavir;
using namespace tavir::test;

namespace {

// Every option control of the page, by the names the technicians' notes use.
QStringList allOptionNames() {
  // Collects the names in a fixed order, so checkedOptions lists checked controls in this same
  // order, and the ordered comparisons below depend on it; the ranges give 64 + 4 + 4 + 6 + 10 + 2
  // + 3 + 3 + 2 = 98 names.
  QStringList n;
  // Both bounds are inclusive: range("CB_D", 0, 2) appends CB_D0, CB_D1 and CB_D2.
  auto range = [&](const char* prefix, int from, int to) {
    for (int i = from; i <= to; ++i) n << QString::fromLatin1(prefix) + QString::number(i);
  };
  range("RB_A", 0, 63);
  range("CB_A", 1, 4);
  range("CB_B", 1, 4);
  range("RB_B", 0, 5);
  range("RB_C", 0, 9);
  range("CB_C", 1, 2);
  range("CB_D", 0, 2);
  range("RB_D", 0, 2);
  range("RB_E", 1, 2);
  return n;
}

// A single-register write request, function 0x06, as hex in the form rig.wire() lists sent frames;
// the address defaults to 247, the one the page talks to unless DeviceAddress is changed, as in
// the factory reset case.
QString writeFrame(int reg, int value, int address = 247) { return hex(SimPanel::request(address, 0x06, reg, value)); }
// The page's block read, function 0x03 for 69 registers from register 0, so a good reply carries
// 69 × 2 = 138 data bytes, the figure the byte-count cases below are measured against.
QString blockRead(int address = 247) { return hex(SimPanel::request(address, 0x03, 0, 69)); }

// The window with the programming page, every frame's virtual send time
// recorded.
struct PageRig : WindowRig {
  // The previous onWritten handler is copied into the lambda by value before onWritten is
  // reassigned; capturing onWritten itself would make the new handler call itself.
  explicit PageRig(const EditionSetup& edition = editionV10301()) : WindowRig(true, edition) {
    auto toPanel = port.onWritten;
    // The virtual time is recorded before the frame reaches the simulated panel, so sentAt holds
    // send times, and sentAt[i] lines up with the i-th frame written.
    port.onWritten = [this, toPanel](const QByteArray& f) {
      sentAt.append(clock.nowMs());
      toPanel(f);
    };
  }
  // Index 1 is the programming page; selecting it is what starts the block read, as
  // ShowingThePageAndTheButtonReadTheBlock checks.
  void showPage() { form.TePageControl1->setCurrentIndex(1); }
  // Shows the page and lets its block read finish.
  void showPageAndRead() {
    // finishExchange runs the virtual clock until the read's reply is handled, so the controls
    // show the simulated registers afterwards.
    showPage();
    finishExchange();
  }
  // Looked up as QAbstractButton so one helper covers both radios and check boxes.
  bool checked(const QString& name) { return find<QAbstractButton>(name)->isChecked(); }
  QString text(const QString& name) { return find<QLabel>(name)->text(); }
  // Keeps allOptionNames order, which lets expectations compare whole ordered lists.
  QStringList checkedOptions() {
    QStringList on;
    for (const auto& n : allOptionNames())
      if (checked(n)) on << n;
    return on;
  }
  // The four loop-type labels in loop order; before any read each shows "- - -".
  QStringList loopTypes() { return {text("LB_A1"), text("LB_A2"), text("LB_A3"), text("LB_A4")}; }
  QList<long long> sentAt;
};

} // namespace

// ---------------------------------------------------------------------------
// The page

TEST(ProgrammingPage, GroupsAndButtonsAtTheirPlaces) {
  // Checks captions, exact geometry (x, y, width, height) and parenting of the page's group boxes
  // and buttons.
  PageRig rig;
  struct Box {
    const char* name;
    QString caption;
    QRect at;
  };
  const Box boxes[] = {
      {"TeGroupBox6", "  НАСТРОЙКА ПАРАМЕТРОВ ШЛЕЙФОВ  ", {24, 3, 337, 409}},
      {"TeGroupBox9", "  ДОП.ПАРАМЕТРЫ  ", {24, 415, 337, 95}},
      {"TeGroupBox10", "  ТИП ПРИБОРА  ", {384, 3, 337, 92}},
      {"TeGroupBox7", "  ЛОГИКА РАБОТЫ ВЫХОДА \"ПЦН-НОРМА\"  ", {384, 98, 337, 140}},
      {"TeGroupBox8", "  ЛОГИКА РАБОТЫ ВЫХОДОВ \"ОПОВЕЩЕНИЕ\"    ПОЖ.  ОХР.  ", {384, 241, 337, 150}},
      {"TeGroupBox13", "  РЕЖИМ ИНДИКАЦИИ \"СНЯТО С ОХРАНЫ\"  ", {384, 395, 337, 61}},
  };
  for (const auto& b : boxes) {
    auto* box = rig.find<QGroupBox>(b.name);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), b.caption) << b.name;
    EXPECT_EQ(box->geometry(), b.at) << b.name;
    // Each box must sit directly on TeTabSheet2, not merely somewhere inside the form.
    EXPECT_EQ(box->parentWidget(), rig.form.TeTabSheet2) << b.name;
  }
  struct Btn {
    const char* name;
    QString caption, hint;
    QRect at;
  };
  const Btn buttons[] = {
      {"TeButton2", "", "  СБРОС ЗВУК.СИГНАЛИЗАЦИИ  ", {387, 473, 33, 33}},
      {"BUTT_A2", "&ЗАПРОС ПАРАМЕТРОВ", "  ЗАПРОС ТЕКУЩЕЙ КОНФИГУРАЦИИ ПРИБОРА  ", {419, 473, 158, 33}},
      {"BUTT_A3", "СБРОС К ЗАВ.НАСТР.", "  СБРОС КОНФИГУРАЦИИ ПРИБОРА К ЗАВОДСКИМ НАСТРОЙКАМ  ", {592, 473, 127, 33}},
  };
  for (const auto& b : buttons) {
    auto* button = rig.find<QPushButton>(b.name);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), b.caption) << b.name;
    EXPECT_EQ(button->toolTip(), b.hint) << b.name;
    EXPECT_EQ(button->geometry(), b.at) << b.name;
  }
  // TeButton2 has an empty caption, so it must carry an icon to be seen at all.
  EXPECT_FALSE(rig.find<QPushButton>("TeButton2")->icon().isNull());
}

TEST(ProgrammingPage, AtStartEveryOptionIsClearAndNothingIsRead) {
  PageRig rig;
  for (const auto& name : allOptionNames()) {
    auto* b = rig.find<QAbstractButton>(name);
    ASSERT_NE(b, nullptr);
    // The prefix alone decides the kind: RB_ names must be radios and all others check boxes,
    // checked both ways.
    const bool radio = name.startsWith("RB_");
    EXPECT_EQ(qobject_cast<QRadioButton*>(b) != nullptr, radio) << name.toStdString();
    EXPECT_EQ(qobject_cast<QCheckBox*>(b) != nullptr, !radio) << name.toStdString();
    EXPECT_TRUE(b->text().isEmpty()) << name.toStdString(); // captions are labels beside
    EXPECT_FALSE(b->isChecked()) << name.toStdString();
  }
  // Constructing the rig puts nothing on the wire; reading waits for the page to be shown.
  EXPECT_EQ(rig.loopTypes(), QStringList({"- - -", "- - -", "- - -", "- - -"}));
  EXPECT_TRUE(rig.wire().isEmpty());
}

TEST(ProgrammingPage, CaptionsAndHintsAsTheTechnicianReadsThem) {
  PageRig rig;
  // findChildren searches recursively, so labels nested inside the group's inner widgets count
  // too; order does not matter since the checks use contains and count.
  auto labelTexts = [&](const char* group) {
    QStringList t;
    for (auto* l : rig.find<QGroupBox>(group)->findChildren<QLabel*>()) t << l->text();
    return t;
  };
  const QStringList loops = labelTexts("TeGroupBox6");
  for (const char* s : {"ШС1", "ШС2", "ШС3", "ШС4", "ОТКЛЮЧЕНИЕ ФИКС. ТРЕВ.", "КВИТИРОВАНИЕ", "ОТКЛ. *", "ВКЛ. ТРЕВ.",
                        "ВКЛ. АСПТ", "ПЕРЕЗАПРОС", "ЗАДЕРЖКА ", "АСПТ", "30 сек. *", "40 сек.", "РЕЖИМ ВИ", "ВИ-ОХР. *",
                        "ОХРАНЫ", "ТРЕВОГИ", "60 сек. *", "120 сек."})
    EXPECT_TRUE(loops.contains(QString::fromUtf8(s))) << s;
  EXPECT_EQ(loops.count("60 сек. *"), 2); // arming and alarm delay rows
  const QStringList notify = labelTexts("TeGroupBox8");
  EXPECT_EQ(notify.count("0,5 Гц. *"), 1); // one caption for both columns
  EXPECT_EQ(notify.count("*"), 2);         // the duration defaults of the two columns
  EXPECT_TRUE(notify.contains("ОТКЛЮЧЕНИЕ КНОПКОЙ  \"ОТКЛ.ЗВУК\""));
  const QStringList pcn = labelTexts("TeGroupBox7");
  EXPECT_TRUE(pcn.contains("РЕЖИМ \"ПОЖАР\","));
  EXPECT_TRUE(pcn.contains("\"ВНИМАНИЕ\""));
  EXPECT_EQ(pcn.count("ЗАМК. *"), 3);
  EXPECT_TRUE(labelTexts("TeGroupBox10").contains("ТАВИР-4И - (04 - 4ШС,24В)"));
  EXPECT_TRUE(labelTexts("TeGroupBox13").contains("БЕЗ ИНДИКАЦИИ *"));
  EXPECT_TRUE(labelTexts("TeGroupBox9").contains("ОТКЛ. ЗВУК. СИГНАЛИЗАЦИИ ПРИ БЛОК.КОНСОЛИ "));

  EXPECT_EQ(rig.find<QCheckBox>("CB_D0")->toolTip(), "  ПОЛНОЕ ОТКЛЮЧЕНИЕ ЗВУК.СИГНАЛИЗАЦИИ В ПРИБОРЕ  ");
  EXPECT_EQ(rig.find<QCheckBox>("CB_D1")->toolTip(), "  РАЗРЕШИТЬ ОТКЛЮЧЕНИЕ ЗВУК.СИГНАЛИЗАЦИИ НА ЗАБЛОК. ПРИБОРЕ  ");
  EXPECT_EQ(rig.find<QCheckBox>("CB_D2")->toolTip(), "  КОНТРОЛЬ НЕИСПРАВНОСТИ ПО ВХОДУ \"ВНЕШН.\" ПРИБОРА  ");
  // Finds the hint through the caption label, since the tooltip sits on the label beside the latch
  // boxes.
  QString latchHint;
  for (auto* l : rig.find<QGroupBox>("TeGroupBox6")->findChildren<QLabel*>())
    if (l->text() == "ОТКЛЮЧЕНИЕ ФИКС. ТРЕВ.") latchHint = l->toolTip();
  EXPECT_EQ(latchHint, "Отключение фиксации тревожных сообщений");
}

// ---------------------------------------------------------------------------
// Reading and decoding the parameter block

TEST(ProgrammingRead, ShowingThePageAndTheButtonReadTheBlock) {
  PageRig rig;
  // Showing the page alone sends the read; the log then has the TX line and an "RX :" line while
  // the reply is awaited.
  rig.showPage();
  EXPECT_EQ(rig.wire(), QStringList({blockRead()}));
  EXPECT_EQ(rig.log(), QStringList({"TX : " + blockRead() + " ", "RX :"}));
  // ParamsLoading is 1 while the read is out and back to 0 once the reply is handled.
  EXPECT_EQ(rig.form.state().ParamsLoading, 1);
  EXPECT_EQ(rig.form.state().RequestKind, rkParameters);
  rig.finishExchange();
  EXPECT_EQ(rig.log().last(), "   : ОК.");
  EXPECT_EQ(rig.log().size(), 7); // TX, five dump rows of 33 and less, ОК
  EXPECT_EQ(rig.form.state().ParamsLoading, 0);
  // These are the simulator's default registers decoded; no preset is made here.
  EXPECT_EQ(rig.checkedOptions(), QStringList({"RB_A0", "RB_A5", "RB_A7", "RB_A11", "RB_A14", "RB_A16", "RB_A21",
                                                "RB_A23", "RB_A27", "RB_A30", "RB_A32", "RB_A37", "RB_A39", "RB_A43",
                                                "RB_A46", "RB_A48", "RB_A53", "RB_A55", "RB_A59", "RB_A62", "RB_B0",
                                                "RB_B2", "RB_B4", "RB_C0", "RB_C3", "RB_C5", "RB_C9", "CB_D2", "RB_D0",
                                                "RB_E2"}));
  EXPECT_EQ(rig.loopTypes(), QStringList({"ОХР.", "ПОЖ.", "ПОЖ.", "ПОЖ."}));

  // Back to the status page and again here: every showing reads afresh, as
  // does the button.
  rig.form.TePageControl1->setCurrentIndex(0);
  // The register changes before each read to show that every showing and every button press
  // decodes the panel afresh rather than keeping the first block.
  rig.sim.registers[reg::kAcknowledge1] = 1;
  rig.showPageAndRead();
  EXPECT_TRUE(rig.checked("RB_A1"));
  rig.sim.registers[reg::kAcknowledge1] = 2;
  rig.click("BUTT_A2");
  rig.finishExchange();
  EXPECT_TRUE(rig.checked("RB_A2"));
  // Three reads in all: the first showing, the second showing and the button.
  EXPECT_EQ(rig.wire(), QStringList({blockRead(), blockRead(), blockRead()}));
}

// Worked example of the loop rows: register 28 + n holds loop n + 1, and its value v checks
// RB_A(16·n + v), so loops(28, {0, 1, 2, 1}) yields RB_A0, RB_A17, RB_A34 and RB_A49.
TEST(ProgrammingRead, EveryRegisterLandsInItsOwnControls) {
  PageRig rig;
  auto& r = rig.sim.registers;
  auto loops = [&](int first, std::array<uint16_t, 4> v) {
    for (int n = 0; n < 4; ++n) r[first + n] = v[n];
  };
  r[0] = 9;
  loops(28, {0, 1, 2, 1});
  loops(32, {1, 0, 1, 0});
  loops(36, {2, 1, 0, 2});
  loops(40, {3, 2, 1, 0});
  loops(44, {2, 0, 1, 2});
  loops(48, {0, 2, 1, 0});
  loops(59, {0, 1, 0, 1});
  r[52] = 0, r[53] = 1, r[54] = 0, r[55] = 1, r[56] = 2, r[57] = 0, r[58] = 1;
  r[63] = 2, r[64] = 1, r[65] = 1, r[66] = 0, r[67] = 1, r[68] = 0;
  // Bits 0..3 of the low byte give loops 1..4, a set bit showing ОХР.: 0xA6 has low nibble 0110,
  // so loops 2 and 3 show ОХР. and loops 1 and 4 ПОЖ.
  r[12] = 0x00A6; // SA1: loops 2 and 3 security; bits 4..7 are not loop types
  rig.showPageAndRead();
  const QStringList expected = {"RB_A0",  "RB_A6",  "RB_A9",  "RB_A12", "RB_A13", "RB_A17", "RB_A21", "RB_A24",
                                "RB_A26", "RB_A31", "RB_A34", "RB_A36", "RB_A39", "RB_A43", "RB_A46", "RB_A49",
                                "RB_A51", "RB_A57", "RB_A60", "RB_A61", "CB_A2",  "CB_A4",  "CB_B1",  "CB_B3",
                                "RB_B0",  "RB_B3",  "RB_B4",  "RB_C1",  "RB_C4",  "RB_C7",  "RB_C8",  "CB_C2",
                                "CB_D1",  "RB_D1",  "RB_E1"};
  const QStringList got = rig.checkedOptions();
  // Compared as sets, since only membership matters here.
  EXPECT_EQ(std::set<QString>(got.begin(), got.end()), std::set<QString>(expected.begin(), expected.end()));
  EXPECT_EQ(rig.loopTypes(), QStringList({"ПОЖ.", "ОХР.", "ОХР.", "ПОЖ."}));
  // Only the read is on the wire: decoding sets the controls without sending writes.
  EXPECT_EQ(rig.wire().size(), 1); // dozens of controls changed, nothing written
}

namespace {

// How the second read of a decode case is answered: the simulator's own reply, a forged reply with
// a wrong byte count, a well-formed reply of byteCount data bytes, no reply, or an exception
// reply.
enum class Reply { FromPanel, ClaimsByteCount, CarriesBytes, Silent, Refused };

struct DecodeCase {
  const char* what;
  std::vector<std::pair<int, uint16_t>> before; // registers of the first, good block
  std::vector<std::pair<int, uint16_t>> after;  // then changed for the second read
  Reply reply;
  int byteCount; // ClaimsByteCount: the count the reply claims over 138 data bytes;
                 // CarriesBytes: the data bytes a well-formed reply carries
  QString lastLine;
  // Names expected checked or unchecked after a successful read; names in neither list are not
  // inspected.
  QStringList checked, unchecked;
  // Left empty when the loop labels are not part of the case.
  QStringList loopTypes;
};

// The log's closing line after a successful exchange.
const QString kOk = QStringLiteral("   : ОК.");

// "Bad length beats bad type" shows the length is judged before the device type; rows 28 = 256, 64
// = 0x0102, 62 = 0x0101 and 68 = 0x0100 decode as their low bytes 0, 2, 1 and 0 would, yet device
// type 264 is refused although its low byte 8 is the type the take-back cases start from; for the
// loop rows, 0x0105 has low byte 0101, so loops 1 and 3 show ОХР.
const DecodeCase kDecodeCases[] = {
    // Rejected or failed reads change nothing, even where the block differs.
    // A byte count the frame does not bear out is no answer at all.
    {"byte count 137", {}, {{28, 2}}, Reply::ClaimsByteCount, 137, "   : ОШИБКА."},
    {"byte count 148", {}, {{28, 2}}, Reply::ClaimsByteCount, 148, "   : ОШИБКА."},
    {"68 registers", {}, {{28, 2}}, Reply::CarriesBytes, 136, "   : НЕВЕРНАЯ ДЛИНА ОТВЕТА."},
    {"device type 7", {}, {{0, 7}, {28, 2}}, Reply::FromPanel, 0, "   : НЕВЕРНЫЙ ID УСТРОЙСТВА."},
    {"device type 11", {}, {{0, 11}, {28, 2}}, Reply::FromPanel, 0, "   : НЕВЕРНЫЙ ID УСТРОЙСТВА."},
    {"device type 264, low byte 8", {}, {{0, 264}, {28, 2}}, Reply::FromPanel, 0, "   : НЕВЕРНЫЙ ID УСТРОЙСТВА."},
    {"bad length beats bad type", {}, {{0, 7}}, Reply::CarriesBytes, 136, "   : НЕВЕРНАЯ ДЛИНА ОТВЕТА."},
    {"no reply", {}, {{28, 2}}, Reply::Silent, 0, "   : TIME OUT."},
    {"exception reply", {}, {{28, 2}}, Reply::Refused, 0, "   : ОШИБКА."},
    // Values outside a register's options.
    {"28 = 3", {{28, 1}}, {{28, 3}}, Reply::FromPanel, 0, kOk, {}, {"RB_A0", "RB_A1", "RB_A2"}},
    {"28 = 256", {{28, 1}}, {{28, 256}}, Reply::FromPanel, 0, kOk, {"RB_A0"}, {"RB_A1", "RB_A2"}},
    {"40 = 3", {{40, 0}}, {{40, 3}}, Reply::FromPanel, 0, kOk, {"RB_A6"}, {"RB_A3", "RB_A4", "RB_A5"}},
    {"40 = 4", {{40, 3}}, {{40, 4}}, Reply::FromPanel, 0, kOk, {}, {"RB_A3", "RB_A4", "RB_A5", "RB_A6"}},
    {"52 = 7", {{52, 0}}, {{52, 7}}, Reply::FromPanel, 0, kOk, {"RB_B1"}, {"RB_B0"}},
    {"58 = 2", {{58, 0}}, {{58, 2}}, Reply::FromPanel, 0, kOk, {"RB_E1"}, {"RB_E2"}},
    {"56 = 0", {{56, 1}}, {{56, 0}}, Reply::FromPanel, 0, kOk, {}, {"RB_C3", "RB_C4"}},
    {"64 = 0x0102", {{64, 2}}, {{64, 0x0102}}, Reply::FromPanel, 0, kOk, {"RB_C9"}, {"RB_C8"}},
    {"32 = 2", {{32, 1}}, {{32, 2}}, Reply::FromPanel, 0, kOk, {}, {"CB_B1"}},
    {"62 = 0x0101", {{62, 0}}, {{62, 0x0101}}, Reply::FromPanel, 0, kOk, {"CB_A4"}},
    {"66 = 2", {{66, 0}}, {{66, 2}}, Reply::FromPanel, 0, kOk, {"CB_D0"}},
    {"68 = 0x0100", {{68, 1}}, {{68, 0x0100}}, Reply::FromPanel, 0, kOk, {}, {"CB_D2"}},
    // Loop types from the low byte of register 12.
    {"12 low byte 5", {{12, 0x000A}}, {{12, 0x0105}}, Reply::FromPanel, 0, kOk, {}, {},
     {"ОХР.", "ПОЖ.", "ОХР.", "ПОЖ."}},
    {"12 low byte 240", {{12, 0x000F}}, {{12, 0x00F0}}, Reply::FromPanel, 0, kOk, {}, {},
     {"ПОЖ.", "ПОЖ.", "ПОЖ.", "ПОЖ."}},
};

} // namespace

// Each row gets a fresh rig: a first, good read gives a snapshot, then registers change and the
// second read is answered as the row says.
TEST(ProgrammingRead, DecodingEdgeCases) {
  for (const auto& c : kDecodeCases) {
    SCOPED_TRACE(c.what);
    PageRig rig;
    for (auto [n, v] : c.before) rig.sim.registers[n] = v;
    rig.showPageAndRead();
    // The first read must succeed, or the snapshot would not be the panel's block.
    ASSERT_EQ(rig.log().last(), kOk);
    const QStringList checkedBefore = rig.checkedOptions();
    const QStringList typesBefore = rig.loopTypes();

    for (auto [n, v] : c.after) rig.sim.registers[n] = v;
    if (c.reply == Reply::ClaimsByteCount) {
      // A reply with a good CRC whose byte count says something else.
      const std::vector<uint16_t> regs(rig.sim.registers.begin(), rig.sim.registers.begin() + 69);
      QByteArray f = readReply(247, regs);
      f.chop(2);
      f[2] = static_cast<char>(c.byteCount);
      f = withCrc(f);
      // The simulator is silenced so the forged frame is the only answer; it is delivered 10 ms
      // into the wait on the virtual clock.
      rig.sim.fault = SimPanel::Fault::Silent;
      rig.clock.callAfter(10, [&rig, f] { rig.port.deliver(f); });
    } else if (c.reply == Reply::CarriesBytes) {
      // byteCount / 2 registers, so 136 gives a reply of 68 registers with a correct count and
      // CRC.
      const std::vector<uint16_t> regs(rig.sim.registers.begin(), rig.sim.registers.begin() + c.byteCount / 2);
      const QByteArray f = readReply(247, regs);
      rig.sim.fault = SimPanel::Fault::Silent;
      rig.clock.callAfter(10, [&rig, f] { rig.port.deliver(f); });
    } else if (c.reply == Reply::Silent) {
      rig.sim.fault = SimPanel::Fault::Silent;
    } else if (c.reply == Reply::Refused) {
      rig.sim.fault = SimPanel::Fault::Exception;
    }
    // The button starts the second read; the fault set above applies to it.
    rig.click("BUTT_A2");
    rig.finishExchange();

    EXPECT_EQ(rig.log().last(), c.lastLine);
    EXPECT_EQ(rig.form.state().ParamsLoading, 0);
    // Both reads and nothing else: neither a rejected nor an accepted reply causes a write.
    EXPECT_EQ(rig.wire(), QStringList({blockRead(), blockRead()})); // decoding wrote nothing
    // A failed read must leave each option and loop label as the snapshot showed.
    if (c.lastLine != kOk) {
      EXPECT_FALSE(rig.log().contains(kOk));
      EXPECT_EQ(rig.checkedOptions(), checkedBefore);
      EXPECT_EQ(rig.loopTypes(), typesBefore);
      continue;
    }
    for (const auto& n : c.checked) EXPECT_TRUE(rig.checked(n)) << n.toStdString();
    for (const auto& n : c.unchecked) EXPECT_FALSE(rig.checked(n)) << n.toStdString();
    if (!c.loopTypes.isEmpty()) {
      EXPECT_EQ(rig.loopTypes(), c.loopTypes);
    }
  }
}

// ---------------------------------------------------------------------------
// Option writes

TEST(ProgrammingWrites, EachRangeWritesItsRegister) {
  struct Case {
    const char* control;
    int reg;
    int value;
  };
  const Case cases[] = {
      {"RB_A0", 28, 0},  {"RB_A18", 29, 2}, {"CB_B3", 34, 1},  {"RB_A55", 39, 0}, {"RB_A37", 42, 2},
      {"RB_A11", 44, 1}, {"RB_A63", 51, 2}, {"RB_B1", 52, 1},  {"RB_B2", 53, 0},  {"RB_B5", 54, 1},
      {"RB_C2", 55, 2},  {"RB_C3", 56, 1},  {"CB_C1", 57, 1},  {"RB_E1", 58, 1},  {"RB_E2", 58, 0},
      {"RB_C7", 63, 2},  {"RB_C9", 64, 2},  {"CB_C2", 65, 1},  {"CB_D0", 66, 1},  {"CB_D1", 67, 1},
      {"CB_D2", 68, 1},  {"CB_A2", 60, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    PageRig rig;
    // 0x77 is none of the case values, so a register ending at c.value must have been written.
    rig.sim.registers[c.reg] = 0x77;
    if (QString(c.control).startsWith("CB_A")) { // a latch box writes by itself only when switched off
      // The box is checked programmatically, the rig settled and the wire cleared, so the click
      // under test turns it off and its single write is the only frame.
      rig.find<QCheckBox>(c.control)->setChecked(true);
      rig.settle();
      rig.port.written.clear();
    }
    rig.click(c.control);
    // The plain write goes out on the click itself, without the step machine's 20 ms delay.
    EXPECT_EQ(rig.wire(), QStringList({writeFrame(c.reg, c.value)}));
    EXPECT_EQ(rig.form.state().RequestKind, rkPlainWrite);
    rig.settle();
    EXPECT_EQ(rig.log().last(), kOk);
    EXPECT_EQ(rig.sim.registers[c.reg], c.value);
    // After the echo no further frame follows, in particular no block read.
    EXPECT_EQ(rig.wire().size(), 1); // the echo is not read back
  }
}

TEST(ProgrammingWrites, CheckBoxWritesItsStateAndRadiosOfOneRegisterExcludeEachOther) {
  PageRig rig;
  // finishExchange after each click lets the write's echo arrive; a click while an exchange is
  // awaited would be refused or parked instead of written.
  rig.click("CB_D1");
  rig.finishExchange();
  rig.click("CB_D1");
  rig.finishExchange();
  rig.click("RB_A1");
  rig.finishExchange();
  rig.click("RB_A17"); // loop 2, same row
  rig.finishExchange();
  rig.click("RB_A2");
  rig.finishExchange();
  rig.click("RB_A2"); // already checked: no click event, nothing written
  // Five frames for six clicks: CB_D1 on then off gives 1 then 0, RB_A17 writes register 29, while
  // RB_A1 and RB_A2 share register 28.
  EXPECT_EQ(rig.wire(), QStringList({writeFrame(67, 1), writeFrame(67, 0), writeFrame(28, 1), writeFrame(29, 1),
                                     writeFrame(28, 2)}));
  EXPECT_FALSE(rig.checked("CB_D1"));
  EXPECT_FALSE(rig.checked("RB_A1"));
  EXPECT_TRUE(rig.checked("RB_A2"));
  EXPECT_TRUE(rig.checked("RB_A17"));
}

TEST(ProgrammingWrites, SoundResetButtonSendsTheStatusPagesCommand) {
  PageRig rig;
  // The same register and word the status page sends for its sound reset.
  rig.click("TeButton2");
  EXPECT_EQ(rig.wire(), QStringList({writeFrame(reg::kSoundReset, word::kSoundReset)}));
}

TEST(ProgrammingWrites, AClickWhileTheBlockReadIsAwaitedIsNotWritten) {
  PageRig rig;
  rig.sim.registers[reg::kAcknowledge1] = 1;
  rig.showPageAndRead();
  // The 200 ms delay keeps the second read awaited while the four clicks arrive.
  rig.sim.replyDelayMs = 200;
  rig.click("BUTT_A2");
  rig.click("RB_A2");
  rig.click("CB_D0");
  rig.click("BUTT_A3"); // the factory reset is an option click here too
  // Only the two reads: each click during the read is dropped.
  EXPECT_EQ(rig.wire(), QStringList({blockRead(), blockRead()}));
  // Not written, so not shown either: each control is back as it was.
  EXPECT_TRUE(rig.checked("RB_A1"));
  EXPECT_FALSE(rig.checked("RB_A2"));
  EXPECT_FALSE(rig.checked("CB_D0"));
  // Settling after the reply shows no write was parked for later.
  rig.settle();
  EXPECT_EQ(rig.wire().size(), 2); // nothing was kept for later either
  EXPECT_EQ(rig.log().last(), kOk);

  // The same when that read then times out: the page still shows what the
  // panel has.
  rig.sim.fault = SimPanel::Fault::Silent;
  rig.click("BUTT_A2");
  rig.click("RB_A0");
  EXPECT_TRUE(rig.checked("RB_A1"));
  EXPECT_FALSE(rig.checked("RB_A0"));
  rig.finishExchange();
  EXPECT_EQ(rig.log().last(), "   : TIME OUT.");
  EXPECT_TRUE(rig.checked("RB_A1"));
  // Once the read has ended, clicks write again.
  rig.sim.fault = SimPanel::Fault::None;
  rig.click("RB_A0");
  EXPECT_EQ(rig.wire().last(), writeFrame(28, 0));
}

TEST(ProgrammingWrites, AClickOnAnOptionNobodyHadCheckedIsPutBackToNone) {
  PageRig rig;
  rig.sim.registers[reg::kAcknowledge1] = 3; // outside the options: none checked
  rig.showPageAndRead();
  // The delay puts the click inside the awaited read; the row must return to no selection, not to
  // some default.
  rig.sim.replyDelayMs = 200;
  rig.click("BUTT_A2");
  rig.click("RB_A1");
  EXPECT_FALSE(rig.checked("RB_A0") || rig.checked("RB_A1") || rig.checked("RB_A2"));
}

TEST(ProgrammingWrites, ASecondReadPressWhileTheFirstIsAwaitedWaitsForItsReply) {
  PageRig rig;
  // With the press at 50 ms, the second press falls inside the first read's 200 ms wait.
  rig.sim.replyDelayMs = 200;
  rig.showPage();
  rig.advance(50);
  rig.click("BUTT_A2");
  EXPECT_EQ(rig.wire(), QStringList({blockRead()}));
  rig.settle();
  EXPECT_EQ(rig.wire(), QStringList({blockRead(), blockRead()}));
  // More than 200 ms between the reads: the second waited for the delayed reply before going out.
  EXPECT_GT(rig.port.writtenAtMs[1] - rig.port.writtenAtMs[0], 200);
  EXPECT_EQ(rig.log().last(), kOk);
}

TEST(ProgrammingWrites, AfterThePortFailedToOpenClicksAreRefusedUntilARead) {
  PageRig rig;
  // With opening failing, showing the page logs the error and sends nothing.
  rig.port.failOpen = true;
  rig.showPage();
  EXPECT_TRUE(rig.log().last().startsWith("   : ОШИБКА ОТКРЫТИЯ ПОРТА "));
  rig.port.failOpen = false;
  // Although the port would now open, the click is refused and undone; a read is needed to leave
  // the state the failed open left.
  rig.click("CB_D0");
  EXPECT_FALSE(rig.checked("CB_D0"));
  EXPECT_TRUE(rig.wire().isEmpty());
  rig.click("BUTT_A2"); // tries the read again
  rig.finishExchange();
  rig.click("CB_D0");
  // After the read, the same click writes register 66.
  EXPECT_EQ(rig.wire(), QStringList({blockRead(), writeFrame(66, 1)}));
}

TEST(ProgrammingWrites, DuringTheAddressSearchOptionsSendNothingButTheReadGoesOut) {
  PageRig rig;
  // LinkMode is set directly to lmSearch; no search actually runs.
  rig.form.state().LinkMode = lmSearch;
  rig.click("RB_A1");
  rig.click("CB_A1");
  rig.click("RB_D1");
  rig.click("BUTT_A3");
  // No option click, nor the factory reset, sends a frame, and each control is undone; only the
  // read button goes out.
  EXPECT_TRUE(rig.wire().isEmpty());
  EXPECT_FALSE(rig.checked("RB_A1") || rig.checked("CB_A1") || rig.checked("RB_D1"));
  rig.click("BUTT_A2");
  EXPECT_EQ(rig.wire(), QStringList({blockRead()}));
}

// ---------------------------------------------------------------------------
// Sequences

TEST(ProgrammingSequences, LatchOnWritesThenRereadsTheBlockLatchOffWritesOnce) {
  PageRig rig;
  // Preset so that RB_A9 can be checked only if the block read after the latch write was decoded.
  rig.sim.registers[reg::kIndicatorMode1] = 2; // the re-read brings it to the page
  rig.click("CB_A3");
  // The click only arms the step machine with TargetRegister 61 and TargetValue 1; its first step
  // runs 20 ms later, so sentAt[0] is 20 on the virtual clock.
  EXPECT_TRUE(rig.wire().isEmpty()); // the step machine writes 20 ms later
  EXPECT_EQ(rig.form.state().TargetRegister, 61);
  EXPECT_EQ(rig.form.state().TargetValue, 1);
  rig.settle();
  EXPECT_EQ(rig.wire(), QStringList({writeFrame(61, 1), blockRead()}));
  EXPECT_EQ(rig.sentAt[0], 20);
  EXPECT_TRUE(rig.checked("RB_A9"));
  EXPECT_TRUE(rig.checked("CB_A3"));
  EXPECT_EQ(rig.log().last(), kOk);

  // Switching the latch off is a single plain write of 0 with no re-read, after which the link is
  // idle.
  rig.click("CB_A3");
  rig.settle();
  EXPECT_EQ(rig.wire(), QStringList({writeFrame(61, 1), blockRead(), writeFrame(61, 0)}));
  EXPECT_EQ(rig.sim.registers[61], 0);
  EXPECT_EQ(rig.form.state().LinkMode, lmIdle);
}

TEST(ProgrammingSequences, ALatchWriteThatFailsOrIsRefused) {
  struct Case {
    SimPanel::Fault fault;
    QStringList frames;
    QString lastLine;
  };
  const Case cases[] = {
      // Refused: the re-read still runs, and shows what the panel really has.
      {SimPanel::Fault::Exception, {writeFrame(59, 1), blockRead()}, "   : ОШИБКА."},
      // No answer: the sequence ends there.
      {SimPanel::Fault::Silent, {writeFrame(59, 1)}, "   : TIME OUT."},
  };
  // A refused latch write still goes on to the re-read, while an unanswered one ends the sequence;
  // either way the link ends idle.
  for (const auto& c : cases) {
    PageRig rig;
    rig.sim.fault = c.fault;
    rig.click("CB_A1");
    rig.settle();
    EXPECT_EQ(rig.wire(), c.frames);
    EXPECT_EQ(rig.log().last(), c.lastLine);
    EXPECT_EQ(rig.form.state().LinkMode, lmIdle);
  }
}

TEST(ProgrammingSequences, DeviceTypeWritesTheUnlockWordThenRegisterZero) {
  PageRig rig;
  rig.showPageAndRead();
  // Cleared after the read so only the sequence's frames are compared.
  rig.port.written.clear();
  rig.click("RB_D2");
  rig.settle();
  // RB_D2 leads to value 10 in register 0, written behind the unlock.
  EXPECT_EQ(rig.wire(), QStringList({writeFrame(reg::kUnlock, word::kUnlock), writeFrame(0, 10)}));
  EXPECT_EQ(rig.sim.registers[0], 10);
  EXPECT_TRUE(rig.checked("RB_D2"));
  EXPECT_FALSE(rig.checked("RB_D0"));
  EXPECT_EQ(rig.log().last(), kOk);
}

TEST(ProgrammingSequences, FactoryResetComesBackAtAddress247And9600) {
  PageRig rig;
  // The panel sits at address 5 at 19200 baud, and the page's state is set to match before the
  // reset.
  rig.sim.setAddress(5);
  rig.form.state().DeviceAddress = 5;
  rig.form.state().BaudCode = 5;
  rig.port.setBaudRate(19200);
  rig.sim.registers[reg::kAcknowledge1] = 2;
  rig.click("BUTT_A3");
  rig.settle();
  // Unlock and reset go to address 5 at 19200; the closing read goes to 247 at 9600, the settings
  // the panel comes back with.
  EXPECT_EQ(rig.wire(), QStringList({writeFrame(reg::kUnlock, word::kUnlock, 5),
                                     writeFrame(reg::kFactoryReset, word::kFactoryReset, 5), blockRead(247)}));
  EXPECT_EQ(rig.port.writtenAtBaud, QList<int>({19200, 19200, 9600}));
  ASSERT_EQ(rig.sentAt.size(), 3);
  // The echo comes a few ms after the reset word; the read 500 ms after it.
  EXPECT_GE(rig.sentAt[2] - rig.sentAt[1], 500);
  EXPECT_LE(rig.sentAt[2] - rig.sentAt[1], 520);
  // No question is put to the user, and the status panel shows the new address and speed.
  EXPECT_TRUE(rig.question.asked.isEmpty());
  EXPECT_EQ(rig.statusPanel(2), "DEVICE : A = 247; Baud = 9600");
  // kAcknowledge1 was 2 before, so RB_A0 shows the simulator's reset block was read back.
  EXPECT_TRUE(rig.checked("RB_A0")); // the factory block is on the page
  EXPECT_EQ(rig.log().last(), kOk);
}

TEST(ProgrammingSequences, AClickParkedDuringAStepIsReplayedWithTheStateAtReplayTime) {
  PageRig rig;
  // Register 33 starts at 1 so the replayed write of 0 is visible.
  rig.sim.registers[33] = 1;
  rig.sim.replyDelayMs = 100;
  // The latch's first step sends 59 = 1; the two CB_B2 clicks arrive during its 100 ms echo wait.
  rig.click("CB_A1");
  rig.advanceUntil([&] { return rig.wire().size() == 1; });
  rig.click("CB_B2"); // on ...
  rig.click("CB_B2"); // ... and off again while the latch write's echo is awaited
  EXPECT_EQ(rig.wire().size(), 1);
  rig.settle();
  // The two clicks collapse into one replayed write carrying the box's state at replay time, off,
  // hence 0, then the latch's re-read.
  EXPECT_EQ(rig.wire(), QStringList({writeFrame(59, 1), writeFrame(33, 0), blockRead()}));
  // The sequence goes on 500 ms after the replayed write's echo.
  EXPECT_GE(rig.sentAt[2] - rig.sentAt[1], 600);
  EXPECT_LE(rig.sentAt[2] - rig.sentAt[1], 620);
  EXPECT_EQ(rig.sim.registers[33], 0);
  EXPECT_FALSE(rig.checked("CB_B2"));
  EXPECT_TRUE(rig.checked("CB_A1"));
}

TEST(ProgrammingSequences, AParkedClickThatStartsASequenceReplacesTheRunningOne) {
  PageRig rig;
  rig.sim.replyDelayMs = 100;
  rig.click("CB_A1");
  rig.advanceUntil([&] { return rig.wire().size() == 1; });
  // RB_D1 is parked during the latch write's echo wait; on replay it starts the type sequence,
  // which replaces the latch's.
  rig.click("RB_D1");
  rig.settle();
  // The latch's re-read never comes: the device type took the step machine over.
  EXPECT_EQ(rig.wire(), QStringList({writeFrame(59, 1), writeFrame(reg::kUnlock, word::kUnlock), writeFrame(0, 9)}));
  EXPECT_EQ(rig.sim.registers[0], 9);
}

TEST(ProgrammingSequences, ClicksDuringTheClosingBlockReadAreNotWritten) {
  PageRig rig;
  rig.sim.replyDelayMs = 100;
  rig.click("CB_A1");
  // Clicks once the closing read is out are dropped and undone, not parked.
  rig.advanceUntil([&] { return rig.wire().size() == 2; }); // the re-read is out
  rig.click("CB_D0");
  rig.click("RB_B1");
  rig.settle();
  EXPECT_EQ(rig.wire(), QStringList({writeFrame(59, 1), blockRead()}));
  EXPECT_FALSE(rig.checked("CB_D0"));
  EXPECT_FALSE(rig.checked("RB_B1"));
  // RB_B0 is the re-read's decoded value, the click on RB_B1 having been undone.
  EXPECT_TRUE(rig.checked("RB_B0"));
}

TEST(ProgrammingSequences, NoSequenceOfThePageTouchesTheSetpointRegister) {
  struct Case {
    const char* control;
    uint16_t target;
  };
  // Each sequence's TargetRegister after settling: 0 for the device type, 62 for CB_A4 and 83 for
  // the factory reset; SetpointRegister, preset to 85, must stay.
  const Case cases[] = {{"RB_D1", 0}, {"CB_A4", 62}, {"BUTT_A3", 83}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    PageRig rig;
    rig.form.state().SetpointRegister = 85;
    rig.click(c.control);
    rig.settle();
    EXPECT_EQ(rig.form.state().SetpointRegister, 85);
    EXPECT_EQ(rig.form.state().TargetRegister, c.target);
  }
}

// ---------------------------------------------------------------------------
// Clicks the panel never got

namespace {

// The unlock write each device-type sequence starts with.
QString unlockFrame() { return writeFrame(reg::kUnlock, word::kUnlock); }

// The controls the cases below click, by what the page shows checked at the end.
const QStringList kWatched = {"RB_D0", "RB_D1", "RB_D2", "CB_D1", "CB_A2", "RB_A0", "RB_A1", "RB_A2"};

// Adds a view of the watched controls only, in kWatched order, and a wait counted in frames since
// the wire was cleared.
struct TakeBackRig : PageRig {
  using PageRig::PageRig;
  QStringList shown() {
    QStringList on;
    for (const auto& n : kWatched)
      if (checked(n)) on << n;
    return on;
  }
  // Waits until the n-th frame since the page was read is on the line.
  void untilSent(int n) { advanceUntil([&] { return wire().size() == n; }); }
};

// Which edition a take-back row runs in: both, or one only where they differ after an unlock
// time-out.
enum class Editions { Both, V10301Only, V103Only };

struct TakeBackCase {
  const char* what;
  Editions in;
  // The user's clicks once the page shows the panel (type -00/01 "RB_D0",
  // loop 1 acknowledge "RB_A1", CB_D1 and CB_A2 clear) and the panel answers
  // 100 ms late.
  std::function<void(TakeBackRig&)> act;
  // Frames expected since the page was read; the written list is cleared before act.
  QStringList wire;
  QStringList shown;
  // Checked against the simulator after settling, so what a control shows can be compared with
  // what the panel holds.
  std::map<int, uint16_t> panel; // registers the panel holds at the end
};

// Rows where a click or sequence is replaced and goes back come first, then rows where it is
// written and stays.
const TakeBackCase kTakeBackCases[] = {
    // Replaced: the control shows again what the panel holds.
    // Clicks parked in the unlock's wait go after the write it unlocks.
    {"type chosen, box parked, then a latch parked in its place: the box goes back, the type and the latch are written",
     Editions::Both,
     [](TakeBackRig& r) {
       // RB_D1 starts the device-type sequence; its unlock is the first frame.
       r.click("RB_D1");
       r.untilSent(1); // the unlock is out
       // CB_D1 is parked during the unlock's 100 ms wait, then CB_A2 displaces it, so CB_D1 goes
       // back unchecked and the latch's sequence follows the type write, ending in a block read.
       r.click("CB_D1");
       r.click("CB_A2");
       r.untilSent(2); // the type's write
       // Already back, not only once the closing block read shows the panel.
       EXPECT_EQ(r.shown(), QStringList({"RB_D1", "CB_A2", "RB_A1"}));
     },
     {unlockFrame(), writeFrame(0, 9), writeFrame(60, 1), blockRead()},
     {"RB_D1", "CB_A2", "RB_A1"},
     {{0, 9}, {67, 0}, {60, 1}}},
    {"a radio parked, then a box parked in its place: the radio goes back, the type and the box are written",
     Editions::Both,
     [](TakeBackRig& r) {
       r.click("RB_D1");
       r.untilSent(1);
       // RB_A2 is parked, then displaced by CB_D1, so loop 1's row returns to RB_A1 and register
       // 28 keeps 1.
       r.click("RB_A2");
       r.click("CB_D1");
     },
     {unlockFrame(), writeFrame(0, 9), writeFrame(67, 1)},
     {"RB_D1", "CB_D1", "RB_A1"},
     {{0, 9}, {67, 1}, {28, 1}}},
    {"a latch parked, then another type parked in its place: the latch goes back, both types are written",
     Editions::Both,
     [](TakeBackRig& r) {
       r.click("RB_D1");
       r.untilSent(1);
       // The parked latch is displaced by RB_D2, whose sequence follows RB_D1's write, so both
       // unlock-and-type pairs go out and register 60 stays 0.
       r.click("CB_A2");
       r.click("RB_D2");
     },
     {unlockFrame(), writeFrame(0, 9), unlockFrame(), writeFrame(0, 10)},
     {"RB_D2", "RB_A1"},
     {{0, 10}, {60, 0}}},
    {"a latch replaced by a type before its first step: the latch goes back",
     Editions::Both,
     [](TakeBackRig& r) {
       r.click("CB_A2");
       // 10 ms is before the latch's first step at 20 ms, so RB_D1 replaces the latch sequence
       // before any latch frame.
       r.advance(10);
       r.click("RB_D1");
     },
     {unlockFrame(), writeFrame(0, 9)},
     {"RB_D1", "RB_A1"},
     {{0, 9}, {60, 0}}},
    {"type chosen, then the status page shown again: its polling takes the sequence's place and the type goes back",
     Editions::Both,
     [](TakeBackRig& r) {
       // Replies come without delay while polling is set up; BUTT_A1 starts it.
       r.sim.replyDelayMs = 0;
       r.form.TePageControl1->setCurrentIndex(0);
       r.click("CB_X0");
       r.click("BUTT_A1"); // polling
       r.untilSent(1);
       r.finishExchange();
       r.showPageAndRead(); // suspends the polling
       // Cleared so only the frames after the type click are counted.
       r.port.written.clear();
       r.click("RB_D1");
       // Back to the status page before the unlock goes out, so the first frame is the poll, a
       // read of 15 registers from 0, and the type goes back to RB_D0.
       r.form.TePageControl1->setCurrentIndex(0); // before the unlock
       r.untilSent(1);
       EXPECT_EQ(r.shown(), QStringList({"RB_D0", "RB_A1"})) << "as soon as the polling goes on";
       // Stopping the polling keeps the wire to that one poll frame.
       r.click("BUTT_A1"); // stops it
     },
     {hex(SimPanel::request(247, 0x03, 0, 15))},
     {"RB_D0", "RB_A1"},
     {{0, 8}}},
    {"the unlock times out, which ends the sequence: the type goes back",
     Editions::V10301Only,
     [](TakeBackRig& r) {
       // In this edition an unanswered unlock ends the sequence, so the type write never goes out
       // and RB_D0 shows again.
       r.sim.fault = SimPanel::Fault::Silent;
       r.click("RB_D1");
     },
     {unlockFrame()},
     {"RB_D0", "RB_A1"},
     {{0, 8}}},
    // Written: the click stays, whatever the panel answered.
    {"a type alone", Editions::Both, [](TakeBackRig& r) { r.click("RB_D1"); },
     {unlockFrame(), writeFrame(0, 9)},
     {"RB_D1", "RB_A1"},
     {{0, 9}}},
    {"a box clicked between the unlock's echo and the type's write is written after the type",
     Editions::Both,
     [](TakeBackRig& r) {
       r.click("RB_D1");
       r.untilSent(1);
       // The unlock's echo is handled here, so the type write is 20 ms away when CB_D1 is clicked;
       // the box is written after it.
       r.finishExchange(); // the write is 20 ms away
       r.click("CB_D1");
     },
     {unlockFrame(), writeFrame(0, 9), writeFrame(67, 1)},
     {"RB_D1", "CB_D1", "RB_A1"},
     {{0, 9}, {67, 1}}},
    {"a box parked behind the unlock alone is written after the type",
     Editions::Both,
     [](TakeBackRig& r) {
       r.click("RB_D1");
       r.untilSent(1);
       // Clicked while the unlock's echo is still awaited, so it is parked and written after the
       // type.
       r.click("CB_D1");
     },
     {unlockFrame(), writeFrame(0, 9), writeFrame(67, 1)},
     {"RB_D1", "CB_D1", "RB_A1"},
     {{0, 9}, {67, 1}}},
    {"the type's write refused",
     Editions::Both,
     [](TakeBackRig& r) {
       r.click("RB_D1");
       r.untilSent(1);
       r.finishExchange();
       // Set after the unlock's echo, so only the type's write is refused; RB_D1 stays shown
       // although register 0 keeps 8.
       r.sim.fault = SimPanel::Fault::Exception;
     },
     {unlockFrame(), writeFrame(0, 9)},
     {"RB_D1", "RB_A1"},
     {{0, 8}}},
    {"the unlock times out and the sequence goes on: the type's write goes out unanswered",
     Editions::V103Only,
     [](TakeBackRig& r) {
       r.sim.fault = SimPanel::Fault::Silent;
       // In this edition the sequence carries on past the silent unlock, and the type write goes
       // out unanswered too.
       r.click("RB_D1");
     },
     {unlockFrame(), writeFrame(0, 9)},
     {"RB_D1", "RB_A1"},
     {{0, 8}}},
};

} // namespace

// Each row runs in each edition it belongs to, from a page showing type RB_D0 and loop 1
// acknowledge RB_A1.
TEST(ProgrammingTakeBack, AClickOrSequenceLostBeforeItsWriteGoesBackAWrittenOneStays) {
  struct Edition {
    const char* name;
    EditionSetup setup;
    Editions notIn; // the cases of the other edition only
  };
  const Edition editions[] = {{"V1.03-01", editionV10301(), Editions::V103Only},
                              {"V1.03", editionV103(), Editions::V10301Only}};
  for (const auto& e : editions) {
    for (const auto& c : kTakeBackCases) {
      // notIn names the other edition's rows, so Both rows run twice.
      if (c.in == e.notIn) continue;
      SCOPED_TRACE(std::string(e.name) + ": " + c.what);
      TakeBackRig rig(e.setup);
      // kType0001 shows as RB_D0 and acknowledge 1 as RB_A1, the starting view each row assumes.
      rig.sim.registers[0] = reg::kType0001;
      rig.sim.registers[reg::kAcknowledge1] = 1;
      rig.showPageAndRead();
      ASSERT_EQ(rig.shown(), QStringList({"RB_D0", "RB_A1"}));
      rig.port.written.clear();
      // The delay is set after the first read so only the row's own frames are answered 100 ms
      // late.
      rig.sim.replyDelayMs = 100;
      c.act(rig);
      rig.settle();
      EXPECT_EQ(rig.wire(), c.wire);
      EXPECT_EQ(rig.shown(), c.shown);
      // Each listed register must hold its value at the end, whatever the page shows.
      for (const auto& [r, v] : c.panel) EXPECT_EQ(rig.sim.registers[r], v) << "register " << r;
    }
  }
}
