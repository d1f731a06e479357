// The programming page against a simulated panel on a pseudo-terminal,
// through QSerialPort and real timers.
#include "pty_panel.h"
#include "test_real_line.h"
#include "common/register_map.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace tavir;
using namespace tavir::test;

namespace {

// The V1.03-01 window on a pseudo-terminal whose other end is sim, with the
// programming page shown and its first block read answered.
struct ProgrammingPageOnALine {
  explicit ProgrammingPageOnALine(SimPanel& sim) : pty(sim) {
    QString error;
    opened = pty.open(&error);
    EXPECT_TRUE(opened) << error.toStdString();
    if (!opened) return;
    w = std::make_unique<RealLineWindow>(pty.slavePath());
    w->form.TePageControl1->setCurrentIndex(1);
    read = w->waitForLastLine("   : ОК.", 20000);
    EXPECT_TRUE(read) << w->log().join('\n').toStdString();
  }
  bool ready() const { return opened && read; }
  bool checked(const char* name) { return w->form.findChild<QAbstractButton*>(name)->isChecked(); }

  PtyPanel pty;
  std::unique_ptr<RealLineWindow> w;
  bool opened = false;
  bool read = false;
};

} // namespace

TEST(ProgrammingEndToEnd, ThePanelsBlockOnThePageAndAClickChangesThePanel) {
  SimPanel sim;
  sim.registers[reg::kAcknowledge1 + 1] = 2;
  sim.registers[reg::kSecurityNotifyMode] = 1;
  ProgrammingPageOnALine page(sim);
  ASSERT_TRUE(page.ready());
  RealLineWindow& w = *page.w;
  auto checked = [&](const char* name) { return page.checked(name); };

  EXPECT_TRUE(checked("RB_A18"));
  EXPECT_TRUE(checked("RB_C6"));
  EXPECT_TRUE(checked("RB_D0"));
  EXPECT_EQ(w.form.findChild<QLabel*>("LB_A1")->text(), "ОХР.");

  w.click("RB_C2");
  ASSERT_TRUE(w.waitFor([&] { return sim.registers[reg::kFireNotifyMode] == 2; }, 20000));
  ASSERT_TRUE(w.waitForLastLine("   : ОК.", 20000)) << w.log().join('\n').toStdString();
  EXPECT_FALSE(w.port.isOpen());
}

TEST(ProgrammingEndToEnd, ABoxClickedDuringTheUnlocksWaitAndDisplacedGoesBack) {
  SimPanel sim;
  sim.registers[reg::kDeviceType] = reg::kType0001;
  sim.registers[reg::kSoundOffWhenLocked] = 0;
  ProgrammingPageOnALine page(sim);
  ASSERT_TRUE(page.ready());
  RealLineWindow& w = *page.w;
  auto checked = [&](const char* name) { return page.checked(name); };

  sim.replyDelayMs = 300;
  const auto heard = sim.requests.size();
  w.click("RB_D1");
  ASSERT_TRUE(w.waitFor([&] { return sim.requests.size() > heard; }, 20000)); // the unlock
  // Both within the unlock's 300 ms wait: the box's parked click is displaced
  // by RB_D2's, whose sequence then replaces RB_D1's.
  w.click("CB_D1");
  w.click("RB_D2");
  ASSERT_TRUE(w.waitFor([&] { return sim.registers[reg::kDeviceType] == reg::kType04; }, 20000));
  ASSERT_TRUE(w.waitForLastLine("   : ОК.", 20000)) << w.log().join('\n').toStdString();
  EXPECT_FALSE(checked("CB_D1"));
  EXPECT_EQ(sim.registers[reg::kSoundOffWhenLocked], 0);
  EXPECT_TRUE(checked("RB_D2"));
  EXPECT_FALSE(checked("RB_D1"));
}
