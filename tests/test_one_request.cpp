// One request on the line at a time, in both V1.03 programs: a click of any
// kind made while another request's reply is awaited or arriving waits for
// that reply, every success line carries the panel's answer to its own
// request, each reply wait counts from its own frame, and register 71 is
// only ever written with the value read and one bit changed. Also what a
// technician clicking at random over every tab with a slow panel meets.
#include "test_line_watch.h"
#include "test_order_rig.h"
#include "window/connection_menus.h"

#include <QMenu>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>

#include <bit>
#include <random>

using namespace tavir;
using namespace tavir::test;

namespace {

struct Edition {
  const char* name;
  EditionSetup setup;
  bool special; // the third page is the special-programming page (V1.03-01)
};
const Edition kEditions[] = {{"V1.03-01", editionV10301(), true}, {"V1.03", editionV103(), false}};

enum class Pages { Both, SpecialOnly };

// An earlier request, and a click made while its reply is on its way.
struct Overlap {
  QString what;
  Pages in;
  int page;
  const char* earlier;
  int earlierFrames; // the act comes while the reply to the last of these is on its way
  std::function<void(OrderRig&)> act;
  QString frame; // the act's first frame
};

QList<Overlap> overlaps() {
  QList<Overlap> all;
  // Every kind of request behind a plain write of its page.
  for (const Path& p : paths())
    all.append({p.what, p.page == 2 ? Pages::SpecialOnly : Pages::Both, p.page, p.earlier, 1, p.act, p.frame});
  const auto click = [](const char* name) { return [name](OrderRig& r) { r.click(name); }; };
  all.append({"search start", Pages::Both, 0, "BUTT_A7", 1, click("CustomItem5"), readFrame(0, 1, 1)});
  // Behind readings, whose one-register replies look like any other's.
  all.append({"loop reading behind the supply reading", Pages::Both, 2, "BUTT_K5", 1, click("BUTT_K1"),
              readFrame(reg::kAdcLoop1, 1)});
  all.append({"setpoint read behind a loop reading's last step", Pages::Both, 2, "BUTT_K1", 2, click("BUTT_K6"),
              readFrame(83, 1)});
  all.append({"delay bar behind the supply reading", Pages::Both, 2, "BUTT_K5", 1,
              [](OrderRig& r) {
                r.find<QScrollBar>("TeScrollBar1")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
              },
              writeFrame(reg::kAsptDelay1, 1)});
  for (const auto& [what, earlier, frames] : {std::tuple{"the supply reading", "BUTT_K5", 1},
                                              std::tuple{"the setpoint read", "BUTT_K6", 1},
                                              std::tuple{"a loop reading's last step", "BUTT_K1", 2}})
    all.append({QStringLiteral("matrix box behind ") + what, Pages::SpecialOnly, 2, earlier, frames, click("CB_E0"),
                readFrame(reg::kControlMatrix, 1)});
  return all;
}

enum class Phase {
  Awaited,    // the panel answers 200 ms late; the click 60 ms after the frame
  Arriving,   // the reply comes in two pieces 100 ms apart; the click between them
  Unanswered, // the earlier request goes unanswered; the click 450 ms after its frame
};

struct PhaseCase {
  const char* name;
  Phase phase;
  int clickAfterMs;
};
const PhaseCase kPhases[] = {{"awaited", Phase::Awaited, 60},
                             {"arriving", Phase::Arriving, 250},
                             {"unanswered", Phase::Unanswered, 450}};

void quietRegisters(SimPanel& sim) {
  // Options clear and delays at 0, so that each click's frame is known.
  for (uint16_t r : {reg::kLatchOff1, reg::kRequery1, static_cast<uint16_t>(reg::kRequery1 + 1), reg::kMainsControl,
                     reg::kBatteryControl, reg::kControlMatrix})
    sim.registers[r] = 0;
  for (int n = 0; n < 4; ++n) sim.registers[reg::kAsptDelay1 + n] = 0;
}

} // namespace

TEST(OneRequest, AClickOfAnyKindWaitsForTheReplyAwaitedOrArriving) {
  for (const Edition& e : kEditions) {
    for (const Overlap& o : overlaps()) {
      if (o.in == Pages::SpecialOnly && !e.special) continue;
      for (const PhaseCase& ph : kPhases) {
        SCOPED_TRACE(std::string(e.name) + ", " + o.what.toStdString() + ", " + ph.name);
        OrderRig rig(e.setup);
        quietRegisters(rig.sim);
        rig.showPage(o.page);
        LineWatch watch(rig);
        rig.sim.replyDelayMs = 200 - rig.bridge.lineTimeMs;
        if (ph.phase == Phase::Arriving) {
          rig.sim.chunkSizes = {3};
          rig.sim.chunkPauseMs = 100;
        }
        const int start = static_cast<int>(rig.port.written.size());
        const int awaited = start + o.earlierFrames - 1; // the frame whose reply the click meets
        if (ph.phase == Phase::Unanswered) {
          auto toWatch = rig.port.onWritten;
          rig.port.onWritten = [&rig, awaited, toWatch](const QByteArray& f) {
            rig.sim.fault = rig.port.written.size() == awaited + 1 ? SimPanel::Fault::Silent : SimPanel::Fault::None;
            toWatch(f);
          };
        }
        rig.click(o.earlier);
        ASSERT_TRUE(rig.advanceUntil([&] { return rig.port.written.size() == awaited + 1; }, 5000));
        rig.advance(ph.clickAfterMs - (rig.clock.nowMs() - rig.port.writtenAtMs[awaited]));
        o.act(rig);
        EXPECT_EQ(rig.port.written.size(), awaited + 1) << "sent over the reply on its way";
        rig.settle();
        EXPECT_EQ(rig.frameAfter(awaited), QStringList({o.frame})) << "it waited its turn, and went";
        EXPECT_EQ(watch.faults, QStringList());
        if (o.frame == readFrame(reg::kControlMatrix, 1)) {
          EXPECT_EQ(std::popcount(static_cast<unsigned>(rig.sim.registers[reg::kControlMatrix])), 1)
              << "its own bit, nothing else";
        }
      }
    }
  }
}

TEST(OneRequest, RandomClicksOverEveryTabSendOneRequestAtATimeToTheirOwnReplies) {
  for (const Edition& e : kEditions) {
    SCOPED_TRACE(e.name);
    OrderRig rig(e.setup);
    LineWatch watch(rig);
    std::mt19937 random(20261213);
    const auto upTo = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const int pages = rig.form.TePageControl1->count();
    for (int i = 0; i < 600; ++i) {
      rig.sim.replyDelayMs = 150 + upTo(101) - rig.bridge.lineTimeMs;
      const int pick = upTo(100);
      if (pick < 8) {
        rig.form.TePageControl1->setCurrentIndex(upTo(pages));
      } else if (pick < 10) {
        QTest::keyClick(rig.find<QComboBox>("TeSComboBox1"), upTo(2) ? Qt::Key_Down : Qt::Key_Up);
      } else if (pick < 11) {
        rig.click("CustomItem5"); // the search, started or stopped
      } else {
        QWidget* page = rig.form.TePageControl1->currentWidget();
        const QList<QAbstractButton*> buttons = page->findChildren<QAbstractButton*>();
        const QList<QScrollBar*> bars = page->findChildren<QScrollBar*>();
        const int choice = upTo(static_cast<int>(buttons.size() + bars.size()));
        if (choice < buttons.size()) {
          if (buttons[choice]->isEnabled()) buttons[choice]->click();
        } else {
          bars[choice - buttons.size()]->triggerAction(upTo(2) ? QAbstractSlider::SliderSingleStepAdd
                                                               : QAbstractSlider::SliderSingleStepSub);
        }
      }
      rig.advance(upTo(300));
    }
    rig.settle();
    EXPECT_EQ(watch.faults, QStringList());
    EXPECT_GT(watch.successes, 150) << "the panel and the program still understand each other";
  }
}

TEST(OneRequest, AClickInAnUnlocksWaitGoesAfterTheWriteItUnlocks) {
  struct Case {
    const char* what;
    std::function<void(OrderRig&)> act; // on the programming page, the panel 300 ms late
    QStringList wire;
  } cases[] = {
      {"a device type, then a box",
       [](OrderRig& r) {
         r.click("RB_D1");
         r.advance(100);
         r.click("CB_D1");
       },
       {kUnlock, writeFrame(reg::kDeviceType, 9), writeFrame(67, 1)}},
      {"the factory reset, then a status command",
       [](OrderRig& r) {
         r.click("BUTT_A3");
         r.advance(100);
         r.form.TePageControl1->setCurrentIndex(0);
         r.click("BUTT_A8");
       },
       {kUnlock, writeFrame(reg::kFactoryReset, word::kFactoryReset), writeFrame(reg::kCommand, word::kFaultReset),
        readFrame(0, 69)}},
  };
  for (const Edition& e : kEditions) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(e.name) + ", " + c.what);
      OrderRig rig(e.setup);
      rig.sim.registers[67] = 0;
      rig.showPage(1);
      LineWatch watch(rig);
      rig.sim.replyDelayMs = 300;
      const int start = static_cast<int>(rig.port.written.size());
      c.act(rig);
      rig.settle();
      EXPECT_EQ(rig.wire().mid(start), c.wire);
      EXPECT_EQ(watch.faults, QStringList());
      for (const auto& [at, lines] : rig.history) EXPECT_FALSE(lines.contains(text::kError)) << "refused at " << at;
    }
  }
  // The type the panel took is the one the page shows.
  OrderRig rig;
  rig.showPage(1);
  rig.sim.replyDelayMs = 300;
  cases[0].act(rig);
  rig.settle();
  EXPECT_EQ(rig.sim.registers[reg::kDeviceType], 9);
  EXPECT_TRUE(rig.checked("RB_D1"));
}

TEST(AimedClicks, AClickWaitingWhileTheAddressOrThePortChangesIsNotSent) {
  struct Click {
    const char* what;
    std::function<void(OrderRig&)> act;
    QString name;     // as the log names it: by its hint,
    QString nameV103; // or by its caption where that edition gives it none
  } clicks[] = {
      {"an arm", [](OrderRig& r) { r.click("BUTT_X2A"); }, text::armCaption(2), text::armCaption(2)},
      {"a speed pick", [](OrderRig& r) { QTest::keyClick(r.find<QComboBox>("TeSComboBox1"), Qt::Key_Down); },
       text::kLineSpeedHint.trimmed(), text::kLineSpeedHint.trimmed()},
      {"the status read", [](OrderRig& r) { r.click("BUTT_A1"); }, text::kRequestHint.trimmed(),
       text::kRequestButton},
  };
  struct Change {
    const char* what;
    const char* earlier; // whose reply the click waits for
    std::function<void(OrderRig&)> change;
    QString why;
  } changes[] = {
      {"the address write's echo", "BUTT_B1", [](OrderRig&) {}, text::kNotSentAddressChanged},
      {"the address box", "BUTT_A7", [](OrderRig& r) { r.find<QSpinBox>("TeSpinEdit1")->setValue(12); },
       text::kNotSentAddressChanged},
      {"another port", "BUTT_A7", [](OrderRig& r) { r.form.PORT1->actions()[1]->trigger(); },
       text::kNotSentPortChanged},
  };
  for (const Edition& e : kEditions) {
    for (const auto& change : changes) {
      for (const auto& click : clicks) {
        SCOPED_TRACE(std::string(e.name) + ", " + click.what + ", " + change.what);
        OrderRig rig(e.setup);
        rig.ports.names = {QStringLiteral("COM1"), QStringLiteral("COM2")};
        rig.form.connectionMenus->BuildPortMenu();
        rig.find<QSpinBox>("TeSpinEdit2")->setValue(12); // the address BUTT_B1 gives the panel
        LineWatch watch(rig);
        rig.sim.replyDelayMs = 200;
        rig.click(change.earlier);
        const QString earlier = rig.wire().last();
        rig.advance(50);
        click.act(rig);
        change.change(rig);
        rig.settle();
        EXPECT_EQ(rig.wire(), QStringList({earlier})) << "nothing more went out, to either panel or port";
        EXPECT_EQ(rig.log().last(), text::kNotSentPrefix + (e.special ? click.name : click.nameV103) + change.why);
        EXPECT_EQ(watch.faults, QStringList());
      }
    }
  }
}

TEST(AimedClicks, AnOptionOrASequenceAimedElsewhereThanTheLinkNowPointsGoesBack) {
  struct Case {
    const char* what;
    bool special;
    const char* earlier; // on the page, or none
    const char* box;
  } cases[] = {
      {"a radio parked behind a write", false, "CB_B1", "RB_A2"},
      {"a matrix box whose read is out", true, nullptr, "CB_E0"},
  };
  for (const Edition& e : kEditions) {
    for (const auto& c : cases) {
      if (c.special && !e.special) continue;
      SCOPED_TRACE(std::string(e.name) + ", " + c.what);
      OrderRig rig(e.setup);
      quietRegisters(rig.sim);
      rig.sim.registers[reg::kAcknowledge1] = 1;
      const int page = c.special ? 2 : 1;
      rig.showPage(page);
      const bool was = rig.checked(c.box);
      rig.sim.replyDelayMs = 200;
      const int start = static_cast<int>(rig.port.written.size());
      if (c.earlier) rig.click(c.earlier);
      rig.click(c.box);
      rig.advanceUntil([&] { return rig.port.written.size() == start + 1; });
      rig.advance(50);
      // Over to the status page, the address box to another panel.
      rig.form.TePageControl1->setCurrentIndex(0);
      rig.find<QSpinBox>("TeSpinEdit1")->setValue(12);
      rig.settle();
      EXPECT_EQ(rig.port.written.size(), start + 1) << "nothing went to panel 12";
      EXPECT_EQ(rig.checked(c.box), was);
    }
  }
}
