// Edition V1.03 is the shared window with its own pieces: the window as it
// differs from V1.03-01, and polling with its error counters. The same
// checks against V1.03-01 show the shared code kept that edition's ways.
#include "common/register_map.h"
#include "test_window_rig.h"
#include "window/connection_menus.h"

#include <QSpinBox>

#include <QCheckBox>
#include <QGroupBox>
#include <QScrollBar>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTabWidget>

using namespace tavir;
using namespace tavir::test;

namespace {

// Collects the top-level menu bar entries in their order, so comparing against a list checks both
// which menus exist and how they are ordered.
QStringList menuTitles(TForm1& form) {
  QStringList titles;
  for (QAction* a : form.TeMenuBar1->actions()) titles << a->text();
  return titles;
}

// findChildren searches the whole subtree, so labels inside group boxes on TeTabSheet2 are
// collected too; the result is the pool in which the acknowledgement options are looked up.
QStringList pageTexts(TForm1& form) {
  QStringList texts;
  for (QLabel* l : form.TeTabSheet2->findChildren<QLabel*>()) texts << l->text();
  return texts;
}

// Gathers the tooltip of every widget in the window, skipping empty ones and the status bar panels
// (object names starting with "StatusBar1_Panel"), so only hints on controls are counted.
QStringList hinted(TForm1& form) {
  QStringList texts;
  for (QWidget* w : form.findChildren<QWidget*>())
    if (!w->toolTip().isEmpty() && !w->objectName().startsWith(QLatin1String("StatusBar1_Panel")))
      texts << w->toolTip();
  return texts;
}

} // namespace

// Each case builds a fresh window for one edition and checks the same points: caption, menus,
// leading tabs, the upgrade log, the acknowledgement row, the sound reset button and the read
// button's place.
TEST(EditionV103, WindowDiffersFromV10301AsItShould) {
  struct Case {
    const char* what;
    EditionSetup edition;
    QString caption;
    QStringList menus;
    QStringList pages;
    bool upgradeLog;
    QString ackMarked, ackPlain; // the "КВИТИРОВАНИЕ" options with and without the default mark
    bool soundReset;
    QRect readButton;
  } cases[] = {
      {"V1.03-01", editionV10301(), "ТАВИР-4И (MODBUS-RTU)       V1.03-01 -2021", {"Connection", "Search", "Upgrade"},
       {"СТАТУС", "ПРОГРАММИРОВАНИЕ", "СПЕЦ.ПРОГР."}, true, "ОТКЛ. *", "ВКЛ. АСПТ", true,
       {419, 473, 158, 33}},
      {"V1.03", editionV103(), "ТАВИР-4И (MODBUS-RTU)       V1.03_2015", {"Connection", "Search"},
       {"СТАТУС", "ПРОГРАММИРОВАНИЕ"}, false, "ВКЛ. АСПТ *", "ОТКЛ.", false, {387, 473, 190, 33}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WindowRig rig(true, c.edition);
    EXPECT_EQ(rig.form.windowTitle(), c.caption);
    EXPECT_EQ(menuTitles(rig.form), c.menus);
    QStringList pages;
    for (int i = 0; i < rig.form.TePageControl1->count(); ++i) pages << rig.form.TePageControl1->tabText(i);
    // Only the leading tabs are compared, so tabs after the listed ones do not fail the check;
    // V1.03 has a third tab, КАЛИБРОВКА, at index 2 that its case leaves out.
    EXPECT_EQ(pages.mid(0, c.pages.size()), c.pages);
    EXPECT_EQ(rig.form.findChild<QPlainTextEdit*>("TeMemo2") != nullptr, c.upgradeLog);
    const QStringList texts = pageTexts(rig.form);
    EXPECT_TRUE(texts.contains(c.ackMarked));
    EXPECT_TRUE(texts.contains(c.ackPlain));
    EXPECT_EQ(texts.count("ВКЛ. АСПТ *") + texts.count("ОТКЛ. *"), 1); // one default mark in the row
    EXPECT_EQ(rig.form.findChild<QPushButton*>("TeButton2") != nullptr, c.soundReset);
    // Both read buttons end at the same right edge: 419 + 158 = 577 in V1.03-01 and 387 + 190 =
    // 577 in V1.03; only the left edge and width change.
    EXPECT_EQ(rig.find<QPushButton>("BUTT_A2")->geometry(), c.readButton);
  }
}

TEST(EditionV103, OneHintOnlyAndAHiddenCodedDisarmBox) {
  // In V1.03 one tooltip remains, and CB_Y0 exists with its text and geometry but is hidden.
  WindowRig v103(true, editionV103());
  EXPECT_EQ(hinted(v103.form), QStringList({"Отключение фиксации тревожных сообщений"}));
  auto* box = v103.find<QCheckBox>("CB_Y0");
  EXPECT_EQ(box->text(), "СНЯТИЕ КОДОМ");
  EXPECT_EQ(box->geometry(), QRect(549, 114, 119, 20));
  EXPECT_TRUE(box->isHidden());

  // Built with the rig's defaults, this window is the V1.03-01 comparison: more than one hint, and
  // no CB_Y0 at all.
  WindowRig v10301;
  EXPECT_GT(hinted(v10301.form).size(), 1);
  EXPECT_EQ(v10301.form.findChild<QCheckBox*>("CB_Y0"), nullptr);
}

TEST(EditionV103, KeepsItsSizeOnAShortScreen) {
  WindowRig v103(true, editionV103());
  v103.form.FormCreate(); // again, as on a screen of any height
  // The height stays 725 after the second FormCreate, and the window style flag stays off.
  EXPECT_EQ(v103.form.height(), 725);
  EXPECT_FALSE(v103.form.HasWindowStyle());
}

TEST(EditionV103, PollingCountsTimeOutsAndCrcErrorsInPanel3) {
  WindowRig rig(true, editionV103());
  rig.sim.fault = SimPanel::Fault::Silent;
  rig.click("CB_X0");
  rig.click("BUTT_A1");
  // A poll every 1000 ms: the 500 ms wait for a reply, then 500 ms to the next.
  rig.advance(20 + 500 + 1000 + 1);
  EXPECT_EQ(rig.statusPanel(3), "TimeOut Errors : 00002         CRC Errors : 00000");
  // One more cycle brings one more time-out: 00003. Counts are zero-padded to five digits.
  rig.advance(1000);
  EXPECT_EQ(rig.statusPanel(3), "TimeOut Errors : 00003         CRC Errors : 00000");
  EXPECT_EQ(rig.log().last(), "   : TIME OUT.");

  rig.sim.fault = SimPanel::Fault::BadCrc;
  // 550 ms covers the next poll and its spoiled reply, so only the CRC count rises, to 00001,
  // while time-outs stay at 00003.
  rig.advance(500 + 50);
  EXPECT_EQ(rig.statusPanel(3), "TimeOut Errors : 00003         CRC Errors : 00001");
  EXPECT_TRUE(rig.log()[1].startsWith("RX : F7 03 1E")); // shown, unlike V1.03-01
  EXPECT_EQ(rig.log().last(), "   : CRC ERROR.");

  // Stopping and starting again keeps counting; the box starts it over.
  rig.click("BUTT_A1");
  // After the stop, 600 ms pass with no new exchange, and both counts are kept.
  rig.advance(600);
  EXPECT_EQ(rig.statusPanel(3), "TimeOut Errors : 00003         CRC Errors : 00001");
  // Toggling CB_X0 clears panel 3 and resets both counters in the form state to zero.
  rig.click("CB_X0");
  EXPECT_EQ(rig.statusPanel(3), "");
  EXPECT_EQ(rig.form.state().TimeoutErrorCount, 0);
  EXPECT_EQ(rig.form.state().CrcErrorCount, 0);
}

// Without CB_X0 the read is a single one, so its time-out is logged but panel 3 stays empty; the
// counters are shown only while polling.
TEST(EditionV103, OneShotTimeOutLeavesPanel3AndTheDeviceTypeWriteFollowsATimedOutUnlock) {
  WindowRig rig(true, editionV103());
  rig.sim.fault = SimPanel::Fault::Silent;
  rig.click("BUTT_A1");
  rig.advance(600);
  EXPECT_EQ(rig.log().last(), "   : TIME OUT.");
  EXPECT_EQ(rig.statusPanel(3), "");

  rig.form.TePageControl1->setCurrentIndex(1);
  rig.advance(600); // the page's block read times out too
  // RB_D1 leads to two writes: the unlock word to register 131, then 9 to register 0. With the
  // panel silent the unlock times out, yet the second write still follows it.
  rig.click("RB_D1");
  rig.advance(2000);
  const QStringList wire = rig.wire();
  // At least four frames: the one-shot read, the page's block read, the unlock and the device-type
  // write.
  ASSERT_GE(wire.size(), 4);
  EXPECT_EQ(wire[wire.size() - 2], hex(SimPanel::request(247, 0x06, 131, word::kUnlock)));
  EXPECT_EQ(wire.last(), hex(SimPanel::request(247, 0x06, 0, 9)));
}

TEST(EditionV103, SearchWithoutAFindEndsAt247) {
  WindowRig rig(true, editionV103());
  rig.sim.fault = SimPanel::Fault::Silent;
  rig.click("CustomItem5");
  // The search runs until the link is idle, bounded at 100000 ms of virtual time.
  rig.advanceUntil([&] { return rig.form.state().LinkMode == lmIdle; }, 100000);
  EXPECT_EQ(rig.log().last(), "   : ПРИБОР <ТАВИР-4И> НЕ ОБНАРУЖЕН...");
  EXPECT_EQ(rig.form.CustomItem5->text(), "Start");
  // One frame per address tried, 247 in all, with the address field left at 247 and the menu item
  // back to "Start".
  EXPECT_EQ(rig.wire().size(), 247);
  EXPECT_EQ(rig.form.connectionMenus->TeSpinEdit1->value(), 247);
}

TEST(EditionV103, TheErrorCountersShowWholeInPanel3) {
  WindowRig rig(true, editionV103());
  // A long port name goes into the port and panel 0, and the window is shown, so real layout and
  // font metrics decide whether the text fits.
  rig.form.ComPort1().setPortName("/dev/pts/12");
  rig.form.panels().setPanel(0, "/dev/pts/12");
  rig.form.show();
  rig.sim.fault = SimPanel::Fault::Silent;
  rig.click("CB_X0");
  rig.click("BUTT_A1");
  rig.advance(600);
  // Lets pending layout events run before text width and geometry are measured.
  QApplication::processEvents();
  QLabel* panel = rig.form.StatusPanelLabels[3];
  ASSERT_EQ(panel->text(), "TimeOut Errors : 00001         CRC Errors : 00000");
  // The counters text must fit in the label's contents width so no part is cut off, and the label
  // must lie inside the status bar.
  EXPECT_LE(panel->fontMetrics().horizontalAdvance(panel->text()), panel->contentsRect().width());
  EXPECT_LE(panel->geometry().right(), rig.form.StatusBar1->width());
}

// ---------------------------------------------------------------------------
// The "КАЛИБРОВКА" page

namespace {

// The V1.03 window with helpers for the calibration page; showPage switches to tab 2 and finishes
// the exchange, so the page's read has completed before the checks.
struct CalibrationRig : WindowRig {
  CalibrationRig() : WindowRig(true, editionV103()) {}
  void showPage() {
    form.TePageControl1->setCurrentIndex(2);
    finishExchange();
  }
  QScrollBar* bar(int n) { return find<QScrollBar>(QStringLiteral("TeScrollBar%1").arg(n)); }
  QString label(const char* name) { return find<QLabel>(name)->text(); }
};

// Labels that show the delays of bars 1 to 4, in that order: bar n uses entry n - 1.
const char* const kDelayLabels[] = {"TeLabel2", "TeLabel6", "TeLabel8", "TeLabel10"};

} // namespace

TEST(CalibrationPageV103, ItsGroupsStandWhereThisEditionHasThem) {
  CalibrationRig rig;
  EXPECT_EQ(rig.form.TePageControl1->tabText(2), "КАЛИБРОВКА");
  EXPECT_EQ(rig.find<QGroupBox>("TeGroupBox11")->geometry(), QRect(8, 152, 569, 121));
  EXPECT_EQ(rig.find<QPushButton>("BUTT_K5")->geometry(), QRect(16, 73, 130, 30));
  EXPECT_EQ(rig.find<QGroupBox>("TeGroupBox12")->geometry(), QRect(8, 312, 569, 129));
  EXPECT_EQ(rig.find<QGroupBox>("TeGroupBox12")->parentWidget()->objectName(), "TeTabSheet6");
  for (int n = 1; n <= 4; ++n) {
    // The bars are stacked 24 px apart, at y = 24, 48, 72 and 96, each ranging up to 11.
    EXPECT_EQ(rig.bar(n)->geometry(), QRect(64, 24 * n, 329, 16)) << n;
    EXPECT_EQ(rig.bar(n)->maximum(), 11) << n;
    // Before any read, each label shows " 10 сек.", the text for position 0.
    EXPECT_EQ(rig.label(kDelayLabels[n - 1]), " 10 сек.") << n;
  }
  EXPECT_FALSE(rig.find<QPushButton>("BUTT_K7")->isEnabled());
  // Controls that V1.03 does not have on this page must be absent from the whole window.
  for (const char* absent : {"TeButton1", "TeButton3", "CB_E0", "CB_G0", "CB_F0", "TeGroupBox15"})
    EXPECT_EQ(rig.form.findChild<QObject*>(absent), nullptr) << absent;
}

TEST(CalibrationPageV103, ShowingThePageReadsTheFourDelays) {
  struct Case {
    std::array<uint16_t, 4> codes;
    std::array<int, 4> positions;
    std::array<const char*, 4> labels;
  } cases[] = {
      {{0, 2, 11, 1}, {0, 2, 11, 1}, {" 10 сек.", " 30 сек.", "120 сек.", " 20 сек."}},
      {{0, 25, 0, 0}, {0, 11, 0, 0}, {" 10 сек.", "  4 сек.", " 10 сек.", " 10 сек."}}, // 260 taken modulo 256
  };
  // Each label shows 10 × code + 10 seconds: code 2 gives 30 and code 11 gives 120; code 25 gives
  // 260, which wraps to 4, while its bar stops at the maximum of 11.
  for (const auto& c : cases) {
    CalibrationRig rig;
    // The four delay codes sit in registers 40 to 43, which the page reads with a single request
    // for four registers.
    for (int i = 0; i < 4; ++i) rig.sim.registers[40 + i] = c.codes[i];
    rig.showPage();
    EXPECT_EQ(rig.wire(), QStringList({hex(SimPanel::request(247, 0x03, 40, 4))}));
    EXPECT_EQ(rig.log().last(), "   : ОК.");
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(rig.bar(i + 1)->value(), c.positions[i]) << i;
      EXPECT_EQ(rig.label(kDelayLabels[i]), c.labels[i]) << i;
    }
    // Once the reply has been handled, ParamsLoading is back to 0.
    EXPECT_EQ(rig.form.state().ParamsLoading, 0);
  }
}

TEST(CalibrationPageV103, ADraggedBarRelabelsAndWritesOnRelease) {
  CalibrationRig rig;
  rig.showPage();
  // Clears the page read's frame, so only frames caused by the drag are seen.
  rig.port.written.clear();
  QScrollBar* bar = rig.bar(2);
  bar->setSliderDown(true);
  bar->setSliderPosition(5);
  // While the slider is held, the label follows it (position 5 gives 5 × 10 + 10 = 60 s), but
  // nothing is written yet.
  EXPECT_EQ(rig.label("TeLabel6"), " 60 сек.");
  EXPECT_TRUE(rig.wire().isEmpty());
  bar->setSliderDown(false);
  // The release writes the position to register 40 + bar index - 1, here 41 for bar 2.
  EXPECT_EQ(rig.wire(), QStringList({hex(SimPanel::request(247, 0x06, 41, 5))}));
  rig.finishExchange();
  EXPECT_EQ(rig.sim.registers[41], 5);
}

TEST(CalibrationPageV103, SetpointsAreReadNotWritten) {
  CalibrationRig rig;
  rig.showPage();
  rig.port.written.clear();
  rig.sim.registers[87] = 333;
  rig.click("RB_05");
  // With RB_05 chosen, BUTT_K6 reads register 87 into TeSpinEdit3.
  rig.click("BUTT_K6");
  rig.finishExchange();
  ASSERT_EQ(rig.wire().size(), 1);
  EXPECT_EQ(rig.find<QSpinBox>("TeSpinEdit3")->value(), 333);
  rig.click("BUTT_K7"); // disabled: nothing happens
  rig.advance(1000);
  // The disabled write button sends nothing, so the single read stays the only frame.
  EXPECT_EQ(rig.wire().size(), 1);
}

TEST(CalibrationPageV103, ATypedSetpointShowsWithinTheFieldsRange) {
  // The field is the one the special page has; only its write button is off.
  CalibrationRig rig;
  rig.showActive();
  rig.showPage();
  rig.port.written.clear();
  rig.typeInto("TeSpinEdit3", "1500");
  // The typed 1500 shows as 1200, the top of the field's range, both while typing and after focus
  // leaves.
  EXPECT_EQ(rig.find<QSpinBox>("TeSpinEdit3")->text(), "1200");
  rig.find<QWidget>("BUTT_K6")->setFocus(); // the field is left
  EXPECT_EQ(rig.find<QSpinBox>("TeSpinEdit3")->text(), "1200");
  EXPECT_FALSE(rig.find<QWidget>("BUTT_K7")->isEnabled());
  rig.advance(1000);
  EXPECT_TRUE(rig.wire().isEmpty());
}

// ---------------------------------------------------------------------------
// Pages that read as they are shown, while polling is on (both V1.03 editions)

TEST(PageReadsWhilePolling, APageReadAndThePollItSuspendsWaitForEachOthersReply) {
  // The poll reads 15 registers from address 0 of device 247.
  const QString poll = hex(SimPanel::request(247, 0x03, 0, 15));
  struct Case {
    const char* what;
    EditionSetup (*edition)();
    int page;
    QString read;
  } cases[] = {
      {"V1.03, ПРОГРАММИРОВАНИЕ", &editionV103, 1, hex(SimPanel::request(247, 0x03, 0, 69))},
      {"V1.03, КАЛИБРОВКА", &editionV103, 2, hex(SimPanel::request(247, 0x03, 40, 4))},
      {"V1.03-01, ПРОГРАММИРОВАНИЕ", &editionV10301, 1, hex(SimPanel::request(247, 0x03, 0, 69))},
      {"V1.03-01, СПЕЦ.ПРОГР.", &editionV10301, 2, hex(SimPanel::request(247, 0x03, 0, 74))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WindowRig rig(true, c.edition());
    // Loop state 131 shows as "постановка в деж.р." in the status grid; the delay of 3 shows on
    // TeScrollBar1 when page 2 is read.
    rig.sim.registers[reg::kLoopState1] = 131;
    rig.sim.registers[reg::kAsptDelay1] = 3;
    rig.sim.replyDelayMs = 100; // about a 143-byte block's time on the line at 9600 baud
    rig.click("CB_X0");
    rig.click("BUTT_A1");
    // Once the first poll is on the wire, the page switch comes 40 ms later, while its 100 ms
    // reply is still pending.
    ASSERT_TRUE(rig.advanceUntil([&] { return rig.wire().size() == 1; }));
    rig.advance(40);
    rig.form.TePageControl1->setCurrentIndex(c.page);
    rig.advance(20);
    EXPECT_EQ(rig.wire(), QStringList({poll})); // the page waits for the poll's reply

    rig.finishExchange();
    EXPECT_EQ(rig.log().last(), "   : ОК.");
    EXPECT_EQ(rig.find<QTableWidget>("StatusGrid_A")->item(1, 2)->text(), "  постановка в деж.р.");

    // After the poll's reply has been handled, the page's own read goes out.
    rig.settle();
    EXPECT_EQ(rig.wire(), QStringList({poll, c.read}));
    // The log shows only the page read's exchange, starting with its TX line.
    EXPECT_EQ(rig.log().first(), "TX : " + c.read + " ");
    EXPECT_EQ(rig.log().last(), "   : ОК.");
    if (c.page == 2) {
      EXPECT_EQ(rig.find<QScrollBar>("TeScrollBar1")->value(), 3);
    }

    // Back on the status page, polling goes on from where it was.
    rig.form.TePageControl1->setCurrentIndex(0);
    ASSERT_TRUE(rig.advanceUntil([&] { return rig.wire().size() == 3; }));
    EXPECT_EQ(rig.wire().last(), poll);
    rig.finishExchange();
    EXPECT_EQ(rig.log().last(), "   : ОК.");

    // Between two polls the page reads at once; left again before its reply,
    // polling takes up once that reply has been handled.
    rig.form.TePageControl1->setCurrentIndex(c.page);
    // With no reply pending, switching to the page sends its read at once, as the fourth frame.
    EXPECT_EQ(rig.wire().size(), 4);
    EXPECT_EQ(rig.wire().last(), c.read);
    rig.advance(40);
    rig.form.TePageControl1->setCurrentIndex(0);
    rig.advance(40);
    // Back on the status page before the read's reply, no poll goes out while that reply is
    // awaited.
    EXPECT_EQ(rig.wire().size(), 4);
    rig.finishExchange();
    EXPECT_EQ(rig.log().first(), "TX : " + c.read + " ");
    EXPECT_EQ(rig.log().last(), "   : ОК.");
    // Once the read's reply has been handled, polling resumes with the next poll.
    ASSERT_TRUE(rig.advanceUntil([&] { return rig.wire().size() == 5; }));
    EXPECT_EQ(rig.wire().last(), poll);
    rig.finishExchange();
    EXPECT_EQ(rig.log().last(), "   : ОК.");
  }
}
