// The special page against a simulated panel on a pseudo-terminal, through
// QSerialPort and real timers.
#include "common/register_map.h"
#include "pty_panel.h"
#include "test_real_line.h"

#include <QCheckBox>
#include <QSpinBox>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace tavir;
using namespace tavir::test;

TEST(SpecialEndToEnd, ALoopReadingAndAMatrixBoxOverAPseudoTerminal) {
  SimPanel sim;
  sim.registers[reg::kAdcLoop1 + 1] = 405;
  sim.registers[reg::kControlMatrix] = 0x8421;
  PtyPanel pty(sim);
  QString error;
  ASSERT_TRUE(pty.open(&error)) << error.toStdString();
  RealLineWindow w(pty.slavePath());
  auto box = [&](const char* name) { return w.form.findChild<QCheckBox*>(name); };

  w.form.TePageControl1->setCurrentIndex(2);
  ASSERT_TRUE(w.waitForLastLine("   : ОК.", 20000)) << w.log().join('\n').toStdString();
  EXPECT_TRUE(box("CB_E5")->isChecked());
  EXPECT_FALSE(box("CB_E6")->isChecked());

  // Loop 2: its ADC value, then the variant; (1024 / 405 - 1) x 0.665 kΩ.
  w.click("BUTT_K2");
  ASSERT_TRUE(w.waitFor([&] { return w.log().contains("   : R=1.016кОм"); }, 20000))
      << w.log().join('\n').toStdString();
  ASSERT_TRUE(w.waitForLastLine("   : ОК.", 20000));
  EXPECT_EQ(w.log()[0], "TX : " + hex(SimPanel::request(247, 0x03, reg::kDeviceType, 1)) + " ");
  EXPECT_EQ(w.form.findChild<QSpinBox*>("TeSpinEdit3")->value(), 405);

  // One box of the matrix: register 71 read, written with its bit, and the page read again.
  w.click("CB_E6");
  ASSERT_TRUE(w.waitFor([&] { return sim.registers[reg::kControlMatrix] == 0x8621; }, 20000));
  ASSERT_TRUE(w.waitFor([&] { return w.form.state().LinkMode == lmIdle && !w.form.state().ParamsLoading; }, 20000));
  ASSERT_TRUE(w.waitForLastLine("   : ОК.", 20000)) << w.log().join('\n').toStdString();
  EXPECT_TRUE(w.log()[0].startsWith("TX : F7 03 00 00 00 4A ")); // the closing block read
  EXPECT_TRUE(box("CB_E6")->isChecked());
  EXPECT_TRUE(box("CB_E5")->isChecked());
  EXPECT_FALSE(w.port.isOpen());
}
