// The status page as the technician drives it: one-shot and cyclic reads,
// the fifteen commands, and how commands and polling share the one line.
#include "common/texts.h"
#include "test_window_rig.h"
#include "common/register_map.h"
#include "window/status_tab.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

using namespace tavir;
using namespace tavir::test;

namespace {

// The window with every frame's virtual send time recorded.
struct TimedRig : WindowRig {
  // Wraps the port's existing onWritten hook instead of replacing it: each frame is stamped with
  // the virtual clock and then passed on, so the simulated panel still answers. toPanel is
  // captured by value so the old hook outlives the reassignment.
  TimedRig() {
    auto toPanel = port.onWritten;
    port.onWritten = [this, toPanel](const QByteArray& f) {
      sent.append({clock.nowMs(), hex(f)});
      toPanel(f);
    };
  }
  // Column 2 holds the decoded text; columns 0 and 1 hold the row number and caption, as the
  // start-up test reads them.
  QString cell(const char* grid, int row) { return find<QTableWidget>(grid)->item(row, 2)->text(); }
  // The prefix omits the CRC bytes, so a frame can be named by its first bytes, such as kPoll or
  // "F7 06 00 10".
  QList<long long> timesOf(const QString& prefix) {
    QList<long long> t;
    for (const auto& [when, frame] : sent)
      if (frame.startsWith(prefix)) t.append(when);
    return t;
  }
  QStringList frames() {
    QStringList f;
    for (const auto& s : sent) f.append(s.second);
    return f;
  }
  // Cyclic polling needs CB_X0 ticked before BUTT_A1 is pressed; the same button, then captioned
  // СТОП, ends it.
  void startPolling() {
    click("CB_X0");
    click("BUTT_A1");
  }
  QList<QPair<long long, QString>> sent;
};

// kPoll reads 0x0F registers from register 0, the fifteen-register block the decoder checks. kArm2
// writes 1 to register 0x11, the next after BUTT_X1A's register 16.
const QString kPoll = "F7 03 00 00 00 0F";
const QString kArm2 = "F7 06 00 11 00 01";

} // namespace

// 132 in the register after kLoopState1 shows as "дежурный режим" in row 2. Row 7 stays empty
// because the decoder never writes A7. A one-shot read leaves the port closed.
TEST(StatusTab, OneShotReadFillsTheGrids) {
  TimedRig rig;
  rig.sim.registers[reg::kLoopState1 + 1] = 132;
  rig.click("BUTT_A1");
  EXPECT_EQ(rig.frames(), QStringList({"F7 03 00 00 00 0F 11 58"}));
  rig.finishExchange();
  EXPECT_EQ(rig.cell("StatusGrid_A", 0), "  ТАВИР-4И(-00,-01)");
  EXPECT_EQ(rig.cell("StatusGrid_A", 2), "  дежурный режим");
  EXPECT_EQ(rig.cell("StatusGrid_A", 7), "");
  EXPECT_EQ(rig.log().last(), "   : ОК.");
  EXPECT_EQ(rig.form.log().color(), LogColor::Blue);
  EXPECT_FALSE(rig.port.isOpen());
}

// The grids start with captions and "  -?" placeholders. Neither a refused read nor a time-out
// clears them, so A0 keeps the type from the last successful read.
TEST(StatusTab, GridsAtStartAndAfterARefusedRead) {
  TimedRig rig;
  EXPECT_EQ(rig.find<QTableWidget>("StatusGrid_A")->item(5, 1)->text(), " ШС \"ВНЕШН.\"");
  EXPECT_EQ(rig.find<QTableWidget>("StatusGrid_B")->item(11, 0)->text(), "22.");
  EXPECT_EQ(rig.cell("StatusGrid_B", 3), "  -?");
  EXPECT_EQ(rig.cell("StatusGrid_B", 9), "");
  rig.sim.registers[reg::kDeviceType] = 264;
  rig.click("BUTT_A1");
  rig.finishExchange();
  EXPECT_EQ(rig.log().last(), "   : НЕВЕРНЫЙ ID УСТРОЙСТВА.");
  EXPECT_EQ(rig.cell("StatusGrid_A", 0), "  -?");
  // A time-out clears nothing either.
  rig.sim.registers[reg::kDeviceType] = 8;
  rig.click("BUTT_A1");
  rig.finishExchange();
  rig.sim.fault = SimPanel::Fault::Silent;
  rig.click("BUTT_A1");
  rig.finishExchange();
  EXPECT_EQ(rig.log().last(), "   : TIME OUT.");
  EXPECT_EQ(rig.cell("StatusGrid_A", 0), "  ТАВИР-4И(-00,-01)");
}

// A fresh rig per case means no earlier command is pending or parked. Each button must send
// exactly one function-06 frame and leave the value in the simulated register.
TEST(StatusTab, EachCommandButtonWritesItsRegister) {
  const struct {
    const char* button;
    uint16_t reg, value;
  } cases[] = {
      {"BUTT_A7", 15, word::kDeviceReset}, {"BUTT_A8", 15, word::kFaultReset},  {"BUTT_A6", 13, word::kSoundReset},
      {"BUTT_X1A", 16, 1},                 {"BUTT_X4A", 19, 1},                 {"BUTT_X2B", 17, 0},
      {"BUTT_X3B", 18, 0},                 {"BUTT_X1C", 15, word::kLoopReset1}, {"BUTT_X2C", 15, word::kLoopReset2},
      {"BUTT_X3C", 15, word::kLoopReset3}, {"BUTT_X4C", 15, word::kLoopReset4},
  };
  for (const auto& c : cases) {
    TimedRig rig;
    rig.click(c.button);
    EXPECT_EQ(rig.frames(), QStringList({hex(withCrc(bytes({0xF7, 6, 0, c.reg, c.value >> 8, c.value & 0xFF})))}))
        << c.button;
    rig.finishExchange();
    EXPECT_EQ(rig.log().last(), "   : ОК.") << c.button;
    EXPECT_EQ(rig.sim.registers[c.reg], c.value) << c.button;
  }
  // The seven command words are all different.
  QSet<uint16_t> words;
  // Values 0 and 1 are the on/off writes, so only larger values are command words. The set shrinks
  // below 7 if two buttons share a word.
  for (const auto& c : kStatusCommands)
    if (c.value > 1) words.insert(c.value);
  EXPECT_EQ(words.size(), 7);
}

// Ticking the box only selects cyclic mode: each toggle empties status panel 3, and nothing is
// sent until BUTT_A1 is pressed.
TEST(StatusTab, CyclicBoxEmptiesPanelThreeAndSendsNothing) {
  TimedRig rig;
  rig.form.panels().setPanel(3, "ОШИБКИ");
  rig.click("CB_X0");
  EXPECT_EQ(rig.statusPanel(3), "");
  rig.form.panels().setPanel(3, "x");
  rig.click("CB_X0");
  EXPECT_EQ(rig.statusPanel(3), "");
  rig.advance(2000);
  EXPECT_TRUE(rig.sent.isEmpty());
}

// While polling, CB_X0 and CustomItem5 are disabled so the mode cannot change under the cycle.
// After the stop no fifth poll follows within 3000 ms.
TEST(StatusTab, CyclicPollingEvery500msAfterEachReply) {
  TimedRig rig;
  rig.startPolling();
  auto* button = rig.find<QPushButton>("BUTT_A1");
  EXPECT_EQ(button->text(), "СТОП");
  EXPECT_FALSE(rig.find<QCheckBox>("CB_X0")->isEnabled());
  EXPECT_FALSE(rig.form.CustomItem5->isEnabled());
  rig.advance(1600);
  // first poll after 20 ms; each reply ends 2 ms line time + 5 ms later
  EXPECT_EQ(rig.timesOf(kPoll), QList<long long>({20, 527, 1034, 1541}));
  rig.click("BUTT_A1");
  EXPECT_EQ(button->text(), "ЗАПРОС ПАРАМЕТРОВ");
  EXPECT_TRUE(rig.find<QCheckBox>("CB_X0")->isEnabled());
  EXPECT_TRUE(rig.form.CustomItem5->isEnabled());
  rig.advance(3000);
  EXPECT_EQ(rig.timesOf(kPoll).size(), 4);
}

// log().mid(1) drops the first log line, leaving the RX dump and the verdict. A time-out and a bad
// CRC are logged, but the mode stays lmCyclicStatus.
TEST(StatusTab, PollingGoesOnThroughFailures) {
  TimedRig rig;
  rig.startPolling();
  // Each fault is put on the line before the next poll goes out.
  auto nextPoll = [&](SimPanel::Fault f) {
    rig.sim.fault = f;
    const auto polls = rig.timesOf(kPoll).size();
    rig.advanceUntil([&] { return rig.timesOf(kPoll).size() > polls; });
    rig.finishExchange();
    return rig.log().mid(1);
  };
  rig.advance(10);
  EXPECT_EQ(nextPoll(SimPanel::Fault::Silent), QStringList({"RX :", "   : TIME OUT."}));
  EXPECT_EQ(nextPoll(SimPanel::Fault::BadCrc), QStringList({"RX :", "   : CRC ERROR."})); // no dump while polling
  EXPECT_EQ(nextPoll(SimPanel::Fault::None).last(), "   : ОК.");
  EXPECT_EQ(rig.form.state().LinkMode, lmCyclicStatus);
}

// The stop comes at 21 ms, between the poll and its reply. That reply is still decoded into B10,
// but no second poll follows.
TEST(StatusTab, StoppingWhileAPollIsAwaitedStillDecodesIt) {
  TimedRig rig;
  rig.sim.registers[reg::kMains] = 6;
  rig.startPolling();
  rig.advance(21); // poll out at 20, reply due at 22
  rig.click("BUTT_A1");
  rig.advance(3000);
  EXPECT_EQ(rig.cell("StatusGrid_B", 10), "  неисправность");
  EXPECT_EQ(rig.timesOf(kPoll).size(), 1);
}

// With a poll awaited, the click is parked. The poll's reply ends at 27, the command goes out at
// 47 and its reply ends at 54, so the next poll is timed from the command's reply rather than from
// the poll.
TEST(Scheduler, CommandDuringAnAwaitedPollIsParkedAndReplayed) {
  TimedRig rig;
  rig.startPolling();
  rig.advance(21);
  rig.click("BUTT_X2A");
  EXPECT_EQ(rig.frames().size(), 1); // parked, nothing sent yet
  rig.advance(1000);
  // poll reply ends at 27; the command 20 ms later; the next poll 500 ms after the command's reply (54)
  EXPECT_EQ(rig.timesOf(kArm2), QList<long long>({47}));
  EXPECT_EQ(rig.timesOf(kPoll), QList<long long>({20, 554}));
}

// The replay happens once even when the search mode makes it return without sending. After the
// mode is back to lmIdle, no late arm frame appears and Timer_Wait stays off.
TEST(Scheduler, AParkedClickIsReplayedOnceEvenWhenItSendsNothing) {
  TimedRig rig;
  rig.startPolling();
  rig.advance(21);
  rig.click("BUTT_X2A");
  rig.form.state().LinkMode = lmSearch; // the replay finds a search and returns before the gate
  rig.advance(40);
  rig.form.state().LinkMode = lmIdle;
  rig.advance(2000);
  EXPECT_TRUE(rig.timesOf(kArm2).isEmpty());
  EXPECT_FALSE(rig.form.link().Timer_Wait().enabled());
}

// Of two different parked commands only the last is sent, and the first gets one kNotSentReplaced
// line. Parking the same command again adds no log line.
TEST(Scheduler, OnlyTheLastOfTwoParkedCommandsIsSentAndTheLogSaysTheFirstWasNot) {
  TimedRig rig;
  rig.startPolling();
  rig.advance(21);
  rig.click("BUTT_X1A");
  rig.click("BUTT_X2A");
  rig.click("BUTT_X2A"); // the same command again replaces nothing
  rig.advance(40);
  EXPECT_TRUE(rig.timesOf("F7 06 00 10").isEmpty());
  EXPECT_EQ(rig.timesOf(kArm2), QList<long long>({47}));
  EXPECT_EQ(rig.log(), QStringList({text::kNotSentPrefix + text::armCaption(1) + text::kNotSentReplaced,
                                    "TX : " + kArm2 + " 0C 99 ", "RX : " + kArm2 + " 0C 99 ", "   : ОК."}));
}

// With nothing awaited the command goes out at once, at 200. Its reply ends at 207, and the next
// poll comes 500 ms later at 707 instead of the 527 that was due.
TEST(Scheduler, CommandBetweenPollsGoesOutAtOnce) {
  TimedRig rig;
  rig.startPolling();
  rig.advance(200); // poll 20..27 done, next due at 527
  rig.click("BUTT_X2A");
  EXPECT_EQ(rig.timesOf(kArm2), QList<long long>({200}));
  rig.advance(1000);
  EXPECT_EQ(rig.timesOf(kPoll), QList<long long>({20, 707}));
}

// The panel is silent. The write sent at 0 times out at 500, and the read pressed at 450 waits for
// that. It goes out 20 ms later, at 520, and times out 500 ms after its own frame, at 1020.
TEST(Scheduler, AOneShotReadPressedWhileAWriteIsAwaitedGoesOutAfterItAndWaitsItsOwnTime) {
  TimedRig rig;
  rig.sim.fault = SimPanel::Fault::Silent;
  rig.click("BUTT_X1A");
  rig.advance(450);
  rig.click("BUTT_A1");
  EXPECT_TRUE(rig.timesOf(kPoll).isEmpty());
  rig.finishExchange();
  EXPECT_EQ(rig.clock.nowMs(), 500);
  EXPECT_EQ(rig.log().last(), "   : TIME OUT.");
  ASSERT_TRUE(rig.advanceUntil([&] { return !rig.timesOf(kPoll).isEmpty(); }));
  EXPECT_EQ(rig.timesOf(kPoll), QList<long long>({520}));
  rig.finishExchange();
  EXPECT_EQ(rig.clock.nowMs(), 1020); // its own reply wait, from its own frame
  EXPECT_EQ(rig.log().last(), "   : TIME OUT.");
}

// Only the unlock frame to register 131 is sent. Its time-out abandons the target write and
// returns the mode to lmIdle.
TEST(Scheduler, UnlockTimeOutEndsTheWriteSequence) {
  TimedRig rig;
  rig.sim.fault = SimPanel::Fault::Silent;
  auto& s = rig.form.state();
  s.TargetRegister = reg::kDeviceType;
  s.TargetValue = 9;
  rig.form.link().startSequence(lmUnlockWrite, 20);
  rig.advance(5000);
  EXPECT_EQ(rig.frames(), QStringList({hex(withCrc(bytes({0xF7, 6, 0, 131, 0xA5, 0x5A})))}));
  EXPECT_EQ(rig.log().last(), "   : TIME OUT.");
  EXPECT_EQ(s.LinkMode, lmIdle);
}

// The first two frames use the panel's address 12; the third is a read at 247 sent at 9600 baud.
// Status panel 2 then reports that address and speed.
TEST(Scheduler, FactoryResetSequenceRunsThreeExchanges) {
  TimedRig rig;
  rig.sim.setAddress(12);
  rig.form.state().DeviceAddress = 12;
  rig.form.link().startSequence(lmUnlockReset, 20);
  rig.advance(3000);
  ASSERT_EQ(rig.sent.size(), 3);
  EXPECT_TRUE(rig.sent[0].second.startsWith("0C 06 00 83 A5 5A"));
  EXPECT_TRUE(rig.sent[1].second.startsWith("0C 06 00 62 5A A5"));
  EXPECT_EQ(rig.sent[2].second, "F7 03 00 00 00 45 90 AF"); // at the factory address
  EXPECT_EQ(rig.sent[2].first - rig.sent[1].first, 507);    // 500 ms after the reset's echo
  EXPECT_EQ(rig.port.writtenAtBaud.last(), 9600);
  EXPECT_EQ(rig.statusPanel(2), "DEVICE : A = 247; Baud = 9600");
  EXPECT_EQ(rig.form.state().LinkMode, lmIdle);
}

// Leaving the status page idles the link, so only the 20 ms poll is sent. Showing it again at 3100
// restarts polling 20 ms later, at 3120, and then every 507 ms.
TEST(Scheduler, HidingTheStatusTabSuspendsPollingAndShowingResumesIt) {
  TimedRig rig;
  rig.startPolling();
  rig.advance(100);
  auto* pages = rig.find<QTabWidget>("TePageControl1");
  pages->setCurrentIndex(2); // a page that sends nothing when shown
  EXPECT_EQ(rig.form.state().LinkMode, lmIdle);
  rig.advance(3000);
  EXPECT_EQ(rig.timesOf(kPoll).size(), 1);
  pages->setCurrentIndex(0);
  rig.advance(600);
  EXPECT_EQ(rig.timesOf(kPoll), QList<long long>({20, 3120, 3627}));
}

// While an unlock-write sequence runs, pressing BUTT_A1 with the box ticked starts nothing and
// leaves the idle caption. A second click 2000 ms later starts polling.
TEST(Scheduler, CyclicStartWaitsForARunningSequence) {
  TimedRig rig;
  auto& s = rig.form.state();
  s.TargetRegister = 0;
  s.TargetValue = 8;
  rig.form.link().startSequence(lmUnlockWrite, 20);
  rig.click("CB_X0");
  rig.click("BUTT_A1");
  EXPECT_EQ(rig.find<QPushButton>("BUTT_A1")->text(), "&ЗАПРОС ПАРАМЕТРОВ");
  rig.advance(2000);
  EXPECT_EQ(rig.timesOf(kPoll).size(), 0);
  rig.click("BUTT_A1");
  rig.advance(100);
  EXPECT_EQ(rig.timesOf(kPoll).size(), 1);
}

// During lmSearch every status button returns without sending, and CommandDeferred stays 0, so
// nothing is parked for later either.
TEST(Scheduler, StatusCommandsDoNothingDuringTheSearch) {
  TimedRig rig;
  rig.form.state().LinkMode = lmSearch;
  for (const char* b : {"BUTT_A1", "BUTT_A7", "BUTT_A8", "BUTT_A6", "BUTT_X1A", "BUTT_X3B", "BUTT_X4C"}) rig.click(b);
  EXPECT_TRUE(rig.sent.isEmpty());
  EXPECT_EQ(rig.form.state().CommandDeferred, 0);
}
