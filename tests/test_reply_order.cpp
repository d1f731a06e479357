// A reply that has come in is handled before anything else goes out, and a
// request is judged only on what came after it: clicks, sequence steps and
// search probes that fall into the few milliseconds between a reply's last
// byte and its handling, a speed picked twice in quick succession, replies
// that come when no request awaits one; and clicks parked behind a sequence's
// reply, which neither a search started over them nor a replay that sends
// nothing leaves standing still.
#include "common/register_map.h"
#include "common/texts.h"
#include "test_order_rig.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>

using namespace tavir;
using namespace tavir::test;

TEST(ReplyOrder, AReplyInIsHandledFirstAndTheNextRequestIsJudgedOnItsOwnReply) {
  constexpr int kReplyDelayMs = 40; // from the earlier request's frame to its echo's last byte, with the line time
  for (const Path& p : paths()) {
    for (int after = 0; after <= 6; ++after) {
      for (bool answers : {true, false}) {
        SCOPED_TRACE(std::string(p.what) + ", " + std::to_string(after) + " ms after the echo, panel " +
                     (answers ? "answers" : "silent"));
        OrderRig rig;
        rig.sim.registers[reg::kLatchOff1] = 0;
        rig.sim.registers[reg::kRequery1] = 0;
        rig.sim.registers[reg::kRequery1 + 1] = 0;
        rig.sim.registers[reg::kMainsControl] = 0;
        rig.sim.registers[reg::kBatteryControl] = 0;
        rig.showPage(p.page);
        rig.sim.replyDelayMs = kReplyDelayMs - rig.bridge.lineTimeMs;
        const int earlierIndex = static_cast<int>(rig.port.written.size());
        rig.click(p.earlier);
        ASSERT_EQ(rig.port.written.size(), earlierIndex + 1);
        const QString earlier = rig.wire().last();
        const long long sent = rig.clock.nowMs();
        if (!answers) rig.sim.fault = SimPanel::Fault::Silent; // the earlier echo is on its way already

        rig.advance(kReplyDelayMs + after - p.leadMs);
        p.act(rig);
        ASSERT_TRUE(rig.advanceUntil([&] { return rig.port.written.size() > earlierIndex + 1; }, 5000));
        ASSERT_EQ(rig.frameAfter(earlierIndex), QStringList({p.frame}));
        rig.finishExchange();

        // The earlier echo was handled, and before the next frame went out.
        const long long handled = rig.shownAt({tx(earlier), rx(earlier), kOk});
        ASSERT_GE(handled, sent) << "the earlier echo was never handled";
        EXPECT_LE(handled, rig.port.writtenAtMs[earlierIndex + 1]);
        // The next request is judged on its own reply alone.
        const QStringList log = rig.log();
        ASSERT_FALSE(log.isEmpty());
        EXPECT_EQ(log.first(), tx(p.frame));
        if (answers) {
          EXPECT_EQ(log.last(), kOk);
          EXPECT_TRUE(log.value(1).startsWith("RX : " + p.frame.left(6))) << log.value(1).toStdString();
          if (p.frame.mid(3, 2) == "06") {
            EXPECT_EQ(log.value(1), rx(p.frame));
          }
        } else {
          EXPECT_EQ(log, QStringList({tx(p.frame), "RX :", kTimeOut}));
        }
      }
    }
  }
}

TEST(ReplyOrder, ASpeedPickedTwiceInQuickSuccessionLeavesThePcWhereThePanelIs) {
  const std::pair<EditionSetup, const char*> editions[] = {{editionV10301(), "V1.03-01"}, {editionV103(), "V1.03"}};
  for (const auto& [edition, name] : editions) {
    // The second pick comes this long after the first echo's last byte;
    // before it, while that echo is still on its way.
    for (int after : {-30, -1, 0, 1, 2, 3, 4, 5, 6, 40}) {
      SCOPED_TRACE(std::string(name) + ", " + std::to_string(after) + " ms after the first echo");
      OrderRig rig(edition);
      rig.bridge.matchSpeed = true; // the panel hears nothing sent at a speed it has left
      rig.sim.replyDelayMs = 38;
      auto* speeds = rig.find<QComboBox>("TeSComboBox1");
      QTest::keyClick(speeds, Qt::Key_Down); // 14400
      rig.advance(40 + after);
      QTest::keyClick(speeds, Qt::Key_Down); // 19200
      rig.settle();
      EXPECT_EQ(rig.wire(), QStringList({writeFrame(reg::kLineSpeed, 5), writeFrame(reg::kLineSpeed, 6)}));
      EXPECT_EQ(rig.port.writtenAtBaud, QList<int>({9600, 14400})) << "each at the speed the panel then had";
      EXPECT_EQ(rig.question.asked.size(), 2);
      EXPECT_EQ(SimPanel::baudOfCode(rig.sim.baudCode()), 19200);
      EXPECT_EQ(rig.port.baudRate(), 19200);
      EXPECT_EQ(rig.statusPanel(1), "BaudRate = 19200");
      EXPECT_EQ(rig.log().last(), kOk);
      rig.click("BUTT_A1"); // and the two still understand each other
      rig.finishExchange();
      EXPECT_EQ(rig.log().last(), kOk);
    }
  }
}

TEST(ReplyOrder, TheSetpointWritePressedWhileAReplyIsAwaitedWritesAfterIt) {
  struct Case {
    const char* what;
    const char* earlier;
    QStringList frames; // the earlier request's, before the unlock
  } cases[] = {
      {"the special block read", "TeButton1", {readFrame(0, 74)}},
      {"the supply reading", "BUTT_K5", {readFrame(reg::kAdcBattery, 1)}},
      // Replaced by the write once its first reply has been handled, as any
      // sequence is by a reading or a setpoint write.
      {"a loop reading", "BUTT_K1", {readFrame(reg::kAdcLoop1, 1)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OrderRig rig;
    rig.showPage(2);
    rig.sim.registers[reg::kAdcBattery] = 777;
    rig.sim.registers[reg::kAdcLoop1] = 512;
    rig.click("RB_03"); // register 81
    rig.find<QSpinBox>("TeSpinEdit3")->setValue(345);
    rig.sim.replyDelayMs = 100;
    const int start = static_cast<int>(rig.port.written.size());
    rig.click(c.earlier);
    rig.advance(30);
    rig.click("BUTT_K7");
    rig.settle();
    EXPECT_EQ(rig.wire().mid(start), c.frames + QStringList({kUnlock, writeFrame(81, 345)}));
    EXPECT_EQ(rig.sim.registers[81], 345) << "the value the press saw, not a reading that came meanwhile";
    EXPECT_EQ(rig.log().last(), kOk);
  }
}

TEST(ReplyOrder, DuringTheSearchAReplyThatNoRequestAwaitsIsNoSuccess) {
  // The special block read pressed during the search waits the search's
  // short reply wait; the block comes after it has run out, when no request
  // is on the line.
  OrderRig rig;
  rig.sim.registers[reg::kMainsControl] = 0;
  rig.showPage(2);
  ASSERT_FALSE(rig.checked("CB_F0"));
  rig.sim.answerAnyAddress = true;
  rig.sim.registers[reg::kDeviceType] = 7; // a device the search passes over, at every address
  rig.sim.registers[reg::kMainsControl] = 1;
  rig.beforePanelHears = [&](const QByteArray& f) {
    rig.sim.replyDelayMs = hex(f) == readFrame(0, 74, static_cast<uint8_t>(f[0])) ? 200 : 0;
  };
  const int start = static_cast<int>(rig.port.written.size());
  rig.click("CustomItem5");
  rig.advanceUntil([&] { return rig.port.written.size() == start + 2; });
  rig.click("TeButton1"); // parked behind the second probe's reply
  ASSERT_TRUE(rig.advanceUntil([&] { return rig.port.written.size() == start + 3; }));
  const QString block = rig.wire().last();
  ASSERT_EQ(block, readFrame(0, 74, 2));
  rig.advance(250); // the block has come, 50 ms after its wait ran out
  EXPECT_EQ(rig.port.written.size(), start + 3) << "the next probe comes 500 ms after a command";
  EXPECT_EQ(rig.log(), QStringList({tx(block), "RX :"}));
  EXPECT_FALSE(rig.checked("CB_F0"));
  ASSERT_TRUE(rig.runSearch());
  EXPECT_EQ(rig.log().last(), text::kNotFound);
}

TEST(ReplyOrder, TheSearchsNextProbeIsJudgedOnItsOwnReply) {
  // The panel at 3 answers its probe late, its reply landing after that
  // probe's wait has run out and no later than the probe of 4 goes out; a
  // panel at 4 answers at once, or nothing does.
  for (int before = 0; before <= 4; ++before) {
    for (bool answers : {true, false}) {
      SCOPED_TRACE(std::to_string(before) + " ms before the next probe, panel at 4 " + (answers ? "answers" : "silent"));
      OrderRig rig;
      rig.sim.answerAnyAddress = true;
      rig.sim.registers[reg::kDeviceType] = reg::kType0203;
      rig.beforePanelHears = [&](const QByteArray& f) {
        const int address = static_cast<uint8_t>(f[0]);
        rig.sim.fault = address == 3 || (address == 4 && answers) ? SimPanel::Fault::None : SimPanel::Fault::Silent;
        // Probe 4 goes out 155 ms after probe 3: its wait, then 5 ms.
        rig.sim.replyDelayMs = address == 3 ? 155 - before - rig.bridge.lineTimeMs : 0;
      };
      rig.click("CustomItem5");
      ASSERT_TRUE(rig.advanceUntil([&] { return rig.port.written.size() == 4; }));
      rig.finishExchange();
      if (answers) {
        EXPECT_EQ(rig.log(), QStringList({tx(readFrame(0, 1, 4)), rx(probeReply(4, 9)),
                                          text::kFoundDevice[1] + "004", kOk}));
        EXPECT_FALSE(rig.searching());
      } else {
        EXPECT_EQ(rig.log(), QStringList({tx(readFrame(0, 1, 4)), "RX :"}));
        EXPECT_TRUE(rig.searching());
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Clicks parked behind a sequence's reply: a search started over one, a
// replay that sends nothing

TEST(ParkedClicks, ASearchStartedOverOneRunsToItsEndAndTheControlsWorkAfterwards) {
  // On the third page a sequence starts; while its first reply is awaited a
  // click is parked behind it; then the search starts.
  const auto statusCommand = [](OrderRig& r) {
    r.form.TePageControl1->setCurrentIndex(0);
    r.click("BUTT_A7");
  };
  struct Case {
    const char* what;
    EditionSetup edition;
    const char* sequence;
    QString sequencesFrame;
    std::function<void(OrderRig&)> click;
    QString frame;   // what the click would have written
    const char* box; // a box that shows the click, or none
  } cases[] = {
      {"V1.03-01: the setpoint write, then a status command", editionV10301(), "BUTT_K7", kUnlock, statusCommand,
       writeFrame(reg::kCommand, word::kDeviceReset), nullptr},
      {"V1.03-01: the setpoint write, then a switch box", editionV10301(), "BUTT_K7", kUnlock,
       [](OrderRig& r) { r.click("CB_F0"); }, writeFrame(reg::kMainsControl, 1), "CB_F0"},
      {"V1.03: a loop reading, then a status command", editionV103(), "BUTT_K1", readFrame(reg::kAdcLoop1, 1),
       statusCommand, writeFrame(reg::kCommand, word::kDeviceReset), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OrderRig rig(c.edition);
    rig.sim.registers[reg::kMainsControl] = 0;
    rig.showPage(2);
    rig.sim.replyDelayMs = 100;
    const int start = static_cast<int>(rig.port.written.size());
    rig.click(c.sequence);
    ASSERT_TRUE(rig.advanceUntil([&] { return rig.port.written.size() == start + 1; }));
    ASSERT_EQ(rig.wire().last(), c.sequencesFrame);
    c.click(rig);
    ASSERT_EQ(rig.port.written.size(), start + 1) << "parked";
    rig.click("CustomItem5"); // parked in the click's place
    if (c.box) {
      rig.advance(10);
      EXPECT_FALSE(rig.checked(c.box)) << "the replaced click is taken back at once";
    }

    ASSERT_TRUE(rig.advanceUntil([&] { return rig.searching(); }));
    ASSERT_TRUE(rig.runSearch()) << "the search stands still";
    EXPECT_EQ(rig.log().mid(2), QStringList({text::kFoundDevice[0] + "247", kOk}));
    EXPECT_EQ(rig.form.CustomItem5->text(), "Start");
    rig.settle();
    EXPECT_FALSE(rig.wire().contains(c.frame)) << "the parked click was dropped, not replayed";
    if (c.box) {
      EXPECT_FALSE(rig.checked(c.box));
    }

    // Gated controls work again.
    rig.form.TePageControl1->setCurrentIndex(0);
    rig.click("BUTT_A8");
    EXPECT_EQ(rig.wire().last(), writeFrame(reg::kCommand, word::kFaultReset));
    rig.finishExchange();
    EXPECT_EQ(rig.log().last(), kOk);
  }
}

TEST(ParkedClicks, AReplayThatSendsNothingLetsTheHeldSequenceGoOn) {
  // The status read parked behind a loop reading's first reply finds, at its
  // replay, "В ЦИКЛЕ" ticked meanwhile while a sequence runs, and sends
  // nothing; the reading goes on with its resistance step all the same, and
  // the log tells the read was not sent.
  OrderRig rig;
  rig.showPage(2);
  rig.sim.replyDelayMs = 100;
  rig.sim.registers[reg::kAdcLoop1] = 512;
  const int start = static_cast<int>(rig.port.written.size());
  rig.click("BUTT_K1");
  ASSERT_TRUE(rig.advanceUntil([&] { return rig.port.written.size() == start + 1; }));
  rig.form.TePageControl1->setCurrentIndex(0);
  rig.click("BUTT_A1"); // parked
  rig.click("CB_X0");
  rig.settle();
  EXPECT_EQ(rig.wire().mid(start), QStringList({readFrame(reg::kAdcLoop1, 1), readFrame(0, 1)}));
  // The log of the step that went on says the read did not go.
  EXPECT_EQ(rig.log().first(), text::notSent(text::kRequestHint.trimmed(), text::kNotSentNow));
  EXPECT_EQ(rig.log().mid(3), QStringList({"   : R=0.665кОм", kOk}));
  EXPECT_EQ(rig.form.state().LinkMode, lmIdle);
  rig.click("BUTT_A1"); // polling starts
  rig.advance(100);
  EXPECT_EQ(rig.wire().last(), readFrame(0, 15));
}
