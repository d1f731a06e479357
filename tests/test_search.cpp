// "Search" > "Start": the address search over 1..247 on a virtual clock,
// against one simulated panel or several on one line, with the technician
// stopping it, moving it, or pressing other buttons meanwhile.
#include "common/texts.h"
#include "test_window_rig.h"
#include "common/register_map.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSpinBox>
#include <QTabWidget>

#include <map>

using namespace tavir;
using namespace tavir::test;

namespace {

// The frame the search sends to one address: a function 0x03 read of one register from register 0.
// It is returned as hex text so it compares directly against rig.wire().
QString probe(int address) { return hex(SimPanel::request(address, 0x03, 0, 1)); }
// Builds the reply a panel gives to probe(address): address, function 0x03, byte count 2, then the
// type's high and low bytes, closed by withCrc. For address 10 and type 9 the payload before the
// CRC is 0A 03 02 00 09.
QString probeReply(int address, int type) {
  QByteArray r;
  r.append(char(address)).append(char(0x03)).append(char(2)).append(char(type >> 8)).append(char(type & 0xFF));
  return hex(SimPanel::withCrc(r));
}
// Both ends are inclusive, so probesUpTo(10) yields ten frames, for addresses 1 to 10. A last
// below first yields an empty list.
QStringList probesUpTo(int last, int first = 1) {
  QStringList frames;
  for (int a = first; a <= last; ++a) frames << probe(a);
  return frames;
}

// The log line a search ends with when no address in 1..247 answered with a known device type.
const QString kNotFound = QStringLiteral("   : ПРИБОР <ТАВИР-4И> НЕ ОБНАРУЖЕН...");

// The window with every frame's virtual send time recorded; by default one
// panel on the line, the rig's own.
struct SearchRig : WindowRig {
  // Chains onto the rig's own write handler in a fixed order: the send time is recorded first,
  // then beforePanelHears may retune the simulated panel, and only then does the panel see the
  // frame. This puts a per-address fault or type in place before the panel answers.
  SearchRig() {
    auto toPanel = port.onWritten;
    port.onWritten = [this, toPanel](const QByteArray& frame) {
      sentAt.append(clock.nowMs());
      if (beforePanelHears) beforePanelHears(frame);
      toPanel(frame);
    };
  }
  // Several panels on one line, by address and device type; the other
  // addresses stay silent.
  void panelsOnLine(std::map<int, uint16_t> types) {
    // One simulated panel stands in for all of them. answerAnyAddress lets it reply under whatever
    // address was asked, and the hook below silences it or gives it the listed type frame by
    // frame.
    sim.answerAnyAddress = true;
    beforePanelHears = [this, types](const QByteArray& frame) {
      // frame[0] is the address byte. The cast to uint8_t keeps addresses above 127, such as 247,
      // from turning negative where char is signed and so missing the map.
      auto it = types.find(static_cast<uint8_t>(frame[0]));
      sim.fault = it == types.end() ? SimPanel::Fault::Silent : SimPanel::Fault::None;
      if (it != types.end()) sim.registers[reg::kDeviceType] = it->second;
    };
  }
  // started is taken before the click, so an sentAt entry minus started measures that probe from
  // the moment the search began.
  void startSearch() {
    started = clock.nowMs();
    click("CustomItem5");
  }
  bool searching() { return form.state().LinkMode == lmSearch; }
  // The 2,000,000 ms bound is virtual time. Even 247 probes at the slowest pace tested, a 4150 ms
  // wait plus 5 ms each, take about 1,026,000 ms.
  void runSearch() { advanceUntil([this] { return !searching(); }, 2'000'000); }
  // Counts every frame written, so during a search n is the number of probes sent so far.
  void untilProbes(int n) { advanceUntil([this, n] { return port.written.size() >= n; }); }
  QProgressBar* bar() { return form.TeProgressBar1; }
  int box() { return find<QSpinBox>("TeSpinEdit1")->value(); }
  QString searchItem() { return form.CustomItem5->text(); }

  // Optional; set by panelsOnLine and run on each written frame just before the panel hears it.
  std::function<void(const QByteArray&)> beforePanelHears;
  // Virtual send time of each written frame, in the order the frames were written.
  QList<long long> sentAt;
  long long started = 0;
};

} // namespace

TEST(AddressSearch, FindsThePanelProbeByProbe) {
  struct Case {
    const char* what;
    const char* delayItem;
    bool extraWait;
    int wait;
  } cases[] = {
      {"150 ms", "CustomItem8", false, 150},
      {"150 ms with the extra wait", "CustomItem8", true, 4150},
      {"100 ms", "CustomItem7", false, 100},
      {"350 ms", "CustomItem12", false, 350},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SearchRig rig;
    rig.sim.registers[reg::kDeviceType] = reg::kType0203;
    rig.sim.setAddress(10);
    rig.click(c.delayItem);
    if (c.extraWait) rig.click("DelayCBox");
    rig.startSearch();
    rig.runSearch();

    // ASSERT rather than EXPECT, because the timing loop below indexes sentAt[0..9] and needs all
    // ten probes present.
    ASSERT_EQ(rig.wire(), probesUpTo(10));
    for (int k = 1; k <= 10; ++k)
      EXPECT_EQ(rig.sentAt[k - 1] - rig.started, 5 + (k - 1) * (c.wait + 5)) << "probe " << k;
    // Only the last exchange and the outcome are expected in the log. The reply carries 9, the
    // type the panel was given through reg::kType0203.
    EXPECT_EQ(rig.log(), QStringList({"TX : " + probe(10) + " ", "RX : " + probeReply(10, 9) + " ",
                                      "   : ОБНАРУЖЕН ПРИБОР <ТАВИР-4И-(02,03)> ПО АДРЕСУ 010", "   : ОК."}));
    EXPECT_EQ(rig.box(), 10);
    EXPECT_EQ(rig.form.state().DeviceAddress, 10);
    EXPECT_EQ(rig.find<QLabel>("TeLabel5")->text(), "АДРЕС ПРИБОРА - 010");
    EXPECT_EQ(rig.statusPanel(2), "DEVICE : A = 010; Baud = 9600;");
    EXPECT_TRUE(rig.bar()->isHidden());
    EXPECT_EQ(rig.searchItem(), "Start");
    // Ten more virtual seconds show that the search schedules nothing after a find.
    rig.advance(10000);
    EXPECT_EQ(rig.port.written.size(), 10) << "nothing follows a find";
  }
}

TEST(AddressSearch, ShowsItsProgressOverTheWholeRange) {
  SearchRig rig;
  rig.sim.fault = SimPanel::Fault::Silent;
  // Leaves a range and value from another use of the bar; starting the search must replace both.
  rig.bar()->setRange(0, 100); // as the firmware transfer leaves it
  rig.bar()->setValue(60);
  rig.startSearch();
  EXPECT_FALSE(rig.bar()->isHidden());
  EXPECT_EQ(rig.bar()->minimum(), 1);
  EXPECT_EQ(rig.bar()->maximum(), 247);
  // A value below the new minimum of 1 keeps the bar showing no progress until the first probe.
  EXPECT_LT(rig.bar()->value(), 1) << "empty until the first probe";
  EXPECT_EQ(rig.searchItem(), "Stop");
  EXPECT_EQ(rig.find<QAbstractButton>("BUTT_A1")->text(), "ЗАПРОС ПАРАМЕТРОВ");
  rig.untilProbes(3);
  // The bar's value follows the address last probed: after three probes it is 3.
  EXPECT_EQ(rig.bar()->value(), 3);
}

// The third case shows that a type is judged by its whole 16-bit word: 0x0109 has low byte 9, a
// known type at address 7, yet it is passed over.
TEST(AddressSearch, PassesOverUnknownDevicesAndStopsAtAKnownOne) {
  struct Case {
    const char* what;
    std::map<int, uint16_t> line;
    int found;
    QString foundLine;
  } cases[] = {
      {"types 7 and 11 passed over, 10 found", {{2, 7}, {4, 11}, {6, 10}}, 6,
       "   : ОБНАРУЖЕН ПРИБОР <ТАВИР-4И-(04)> ПО АДРЕСУ 006"},
      {"type 8", {{3, 8}, {5, 9}}, 3, "   : ОБНАРУЖЕН ПРИБОР <ТАВИР-4И-(00,01)> ПО АДРЕСУ 003"},
      {"a type with a high byte is no known type", {{2, 0x0109}, {7, 9}}, 7,
       "   : ОБНАРУЖЕН ПРИБОР <ТАВИР-4И-(02,03)> ПО АДРЕСУ 007"},
      {"the last address", {{247, 9}}, 247, "   : ОБНАРУЖЕН ПРИБОР <ТАВИР-4И-(02,03)> ПО АДРЕСУ 247"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SearchRig rig;
    rig.panelsOnLine(c.line);
    rig.startSearch();
    rig.untilProbes(2);
    rig.finishExchange(); // the reply of whatever sits at address 2
    const auto at2 = c.line.find(2);
    // Checked only when address 2 holds an unknown type. Its reply is logged and closed with the
    // OK line, yet the search goes on instead of stopping there.
    if (at2 != c.line.end() && !reg::isKnownDeviceType(at2->second)) {
      EXPECT_EQ(rig.log(), QStringList({"TX : " + probe(2) + " ", "RX : " + probeReply(2, at2->second) + " ",
                                        "   : ОК."}));
      EXPECT_TRUE(rig.searching());
    }
    rig.runSearch();
    // The wire ends at the found address; nothing past it is probed.
    EXPECT_EQ(rig.wire(), probesUpTo(c.found));
    // mid(2) skips the TX and RX lines of the last exchange, leaving only the outcome lines.
    EXPECT_EQ(rig.log().mid(2), QStringList({c.foundLine, "   : ОК."}));
    EXPECT_EQ(rig.box(), c.found);
  }
}

TEST(AddressSearch, EndsAfterAddress247WhenNobodyAnswersRightly) {
  struct Case {
    const char* what;
    SimPanel::Fault fault;
  } cases[] = {
      {"nobody answers", SimPanel::Fault::Silent},
      {"a spoilt CRC at address 10", SimPanel::Fault::BadCrc},
      {"an exception reply at address 10", SimPanel::Fault::Exception},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SearchRig rig;
    rig.sim.setAddress(10);
    rig.sim.fault = c.fault;
    rig.startSearch();
    rig.runSearch();
    // A faulty reply at address 10, whether a spoilt CRC or an exception, counts as no answer, so
    // all 247 addresses are still probed.
    EXPECT_EQ(rig.wire(), probesUpTo(247));
    // The log holds the last exchange, probe 247 with an empty reply, followed by kNotFound.
    EXPECT_EQ(rig.log(), QStringList({"TX : " + probe(247) + " ", "RX :", kNotFound}));
    EXPECT_EQ(rig.searchItem(), "Start");
    EXPECT_TRUE(rig.bar()->isHidden());
    EXPECT_EQ(rig.box(), 247);
    // After a fruitless search the port is closed, and the menus and page control are enabled
    // again.
    EXPECT_FALSE(rig.port.isOpen());
    for (const char* menu : {"CustomItem1", "CustomItem2", "CustomItem4"})
      EXPECT_TRUE(rig.find<QMenu>(menu)->menuAction()->isEnabled()) << menu;
    EXPECT_TRUE(rig.form.TePageControl1->isEnabled());
  }
}

TEST(AddressSearch, KeepsThePortOpenAfterAFindUntilTheNextExchange) {
  SearchRig rig;
  rig.sim.setAddress(2);
  rig.startSearch();
  rig.runSearch();
  // A find leaves the port open. The next exchange, a 15-register read at the found address 2, is
  // the one that closes it.
  EXPECT_TRUE(rig.port.isOpen());
  rig.click("BUTT_A1");
  rig.finishExchange();
  EXPECT_EQ(rig.wire().last(), hex(SimPanel::request(2, 0x03, 0, 15)));
  EXPECT_EQ(rig.log().last(), "   : ОК.");
  EXPECT_FALSE(rig.port.isOpen());
}

TEST(AddressSearch, ChangingTheAddressBoxMovesTheSearch) {
  SearchRig rig;
  rig.sim.setAddress(101);
  rig.startSearch();
  rig.untilProbes(3);
  // Setting the box to 100 while probe 3 is awaited makes the next probe go to 101, the box value
  // plus one, so the search resumes from there.
  rig.find<QSpinBox>("TeSpinEdit1")->setValue(100);
  EXPECT_EQ(rig.find<QLabel>("TeLabel5")->text(), "АДРЕС ПРИБОРА - 100");
  rig.runSearch();
  EXPECT_EQ(rig.wire(), QStringList({probe(1), probe(2), probe(3), probe(101)}));
  EXPECT_EQ(rig.box(), 101);
}

TEST(AddressSearch, StopsWhenTheTechnicianSaysSo) {
  SearchRig rig;
  rig.sim.fault = SimPanel::Fault::Silent;
  rig.startSearch();
  rig.untilProbes(3); // probe 3's reply is awaited
  rig.click("CustomItem5");
  EXPECT_EQ(rig.searchItem(), "Start");
  EXPECT_FALSE(rig.searching());
  EXPECT_TRUE(rig.bar()->isHidden());
  // A stop leaves both the box and the link address at the last address probed, here 3.
  EXPECT_EQ(rig.box(), 3);
  EXPECT_EQ(rig.form.state().DeviceAddress, 3);
  EXPECT_EQ(rig.statusPanel(2), "DEVICE : A = 003; Baud = 9600;");
  rig.advance(5000);
  EXPECT_EQ(rig.port.written.size(), 3);
  EXPECT_EQ(rig.log().last(), "   : TIME OUT."); // the awaited probe ends as a plain exchange
  EXPECT_FALSE(rig.port.isOpen());

  rig.startSearch(); // and starts again from the first address
  rig.untilProbes(4);
  EXPECT_EQ(rig.wire().last(), probe(1));
}

TEST(AddressSearch, StoppedBeforeTheFirstProbeTheLinkUsesTheAddressShown) {
  SearchRig rig;
  rig.find<QSpinBox>("TeSpinEdit1")->setValue(1);
  rig.startSearch();
  rig.click("CustomItem5"); // within the 5 ms before the first probe
  EXPECT_EQ(rig.box(), 1);
  EXPECT_EQ(rig.form.state().DeviceAddress, 1) << "not 0, which every panel would take as its own";
  rig.advance(100);
  // The stop cancels the pending first probe: nothing is written even after 100 ms.
  EXPECT_TRUE(rig.port.written.isEmpty());
  rig.click("BUTT_A1");
  EXPECT_EQ(rig.wire(), QStringList({hex(SimPanel::request(1, 0x03, 0, 15))}));
}

TEST(AddressSearch, InterfaceCommandsDoNothingMeanwhile) {
  struct Case {
    const char* what;
    std::function<void(SearchRig&)> act;
  } cases[] = {
      {"address write", [](SearchRig& r) { r.click("BUTT_B1"); }},
      {"panel speed", [](SearchRig& r) { QTest::keyClick(r.find<QWidget>("TeSComboBox1"), Qt::Key_Down); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SearchRig rig;
    rig.sim.setAddress(5);
    rig.startSearch();
    rig.untilProbes(2);
    // act runs while probe 2 is awaited. The address write and the speed change must be ignored,
    // not queued.
    c.act(rig);
    rig.runSearch();
    EXPECT_EQ(rig.wire(), probesUpTo(5));
    // The panel's address and baud code are unchanged, so neither command reached it.
    EXPECT_EQ(rig.sim.address(), 5);
    EXPECT_EQ(rig.sim.baudCode(), SimPanel::kDefaultBaudCode);
    EXPECT_EQ(rig.box(), 5);
    rig.advance(5000);
    EXPECT_EQ(rig.port.written.size(), 5) << "nothing was parked for later";
  }
}

TEST(AddressSearch, HandsTheKeyboardToTheMenuBarWhenItEnds) {
  struct Case {
    const char* what;
    int panelAt; // 0: the technician stops it
  } cases[] = {{"a find", 4}, {"a stop", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SearchRig rig;
    // The window is shown active so that QApplication::focusWidget reports focus within it.
    rig.showActive();
    if (c.panelAt) rig.sim.setAddress(c.panelAt);
    else rig.sim.fault = SimPanel::Fault::Silent;
    rig.startSearch();
    rig.find<QSpinBox>("TeSpinEdit1")->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(rig.find<QSpinBox>("TeSpinEdit1")));
    if (c.panelAt) {
      rig.runSearch();
    } else {
      rig.untilProbes(2);
      rig.click("CustomItem5");
    }
    EXPECT_FALSE(rig.searching());
    // Whichever way the search ends, focus moves from the spin box to the menu bar.
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(rig.form.TeMenuBar1));
  }
}

TEST(AddressSearch, ALateReplyIsNotTakenForTheNextAddress) {
  struct Case {
    const char* what;
    const char* delayItem;
    bool found;
  } cases[] = {
      {"a 100 ms wait is too short for the panel", "CustomItem7", false},
      {"a 150 ms wait is long enough", "CustomItem8", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SearchRig rig;
    rig.sim.setAddress(10);
    rig.sim.replyDelayMs = 118; // with the line time, 120 ms after the probe
    rig.click(c.delayItem);
    rig.startSearch();
    rig.untilProbes(11);
    rig.finishExchange(); // probe 11's exchange took in the panel's reply to probe 10
    if (!c.found) {
      // With a 100 ms wait, probe 11 goes out before the 120 ms reply to probe 10 arrives, so that
      // reply lands in probe 11's exchange. Its address does not match, it is logged with the
      // error line, and the search continues to 247 without a find.
      EXPECT_EQ(rig.log(), QStringList({"TX : " + probe(11) + " ", "RX : " + probeReply(10, 8) + " ", "   : ОШИБКА."}));
      EXPECT_TRUE(rig.searching());
    }
    rig.runSearch();
    EXPECT_EQ(rig.log().last(), c.found ? QString("   : ОК.") : kNotFound);
    EXPECT_EQ(rig.box(), c.found ? 10 : 247);
  }
}
