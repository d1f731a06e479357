// The program against a simulated panel on a pseudo-terminal, through
// QSerialPort and real timers.
#include "pty_panel.h"
#include "test_real_line.h"
#include "common/register_map.h"

#include <QTableWidget>
#include <gtest/gtest.h>

using namespace tavir;
using namespace tavir::test;

namespace {
// Reads the text in column 2 of the given row of the named grid; the grid and the cell are assumed
// to exist.
QString cell(TForm1& form, const char* grid, int row) {
  return form.findChild<QTableWidget*>(grid)->item(row, 2)->text();
}
} // namespace

TEST(EndToEnd, StatusReadOverAPseudoTerminal) {
  SimPanel sim;
  // Loop state 5 must show as "тревога" in row 1, and the one-shot read closes the port
  // afterwards.
  sim.registers[reg::kLoopState1] = 5;
  PtyPanel pty(sim);
  QString error;
  ASSERT_TRUE(pty.open(&error)) << error.toStdString();
  RealLineWindow w(pty.slavePath());
  w.click("BUTT_A1");
  ASSERT_TRUE(w.waitForLastLine("   : ОК.")) << w.log().join('\n').toStdString();
  // The request is checked byte for byte, CRC included, as written to the pseudo-terminal.
  EXPECT_EQ(w.log()[0], "TX : F7 03 00 00 00 0F 11 58 ");
  EXPECT_TRUE(w.log()[1].startsWith("RX : F7 03 1E 00 08 "));
  EXPECT_EQ(cell(w.form, "StatusGrid_A", 1), "  тревога");
  EXPECT_FALSE(w.port.isOpen());
}

TEST(EndToEnd, CyclicPollingWithACommandAndAStop) {
  SimPanel sim;
  PtyPanel pty(sim);
  ASSERT_TRUE(pty.open());
  RealLineWindow w(pty.slavePath());
  sim.registers[reg::kCaseTamper] = 6;
  w.click("CB_X0");
  w.click("BUTT_A1");
  auto polls = [&] {
    int n = 0;
    // Counts function 0x03 requests, skipping frames shorter than two bytes; the bool adds 0 or 1.
    for (const auto& r : sim.requests) n += r.size() > 1 && r[1] == 0x03;
    return n;
  };
  ASSERT_TRUE(w.waitFor([&] { return polls() >= 2; }));
  EXPECT_EQ(cell(w.form, "StatusGrid_A", 6), "  тревога");
  w.click("BUTT_X3A");
  // BUTT_X3A must set register kArmLoop1 + 2 to 1 on the simulated panel.
  ASSERT_TRUE(w.waitFor([&] { return sim.registers[reg::kArmLoop1 + 2] == 1; }));
  ASSERT_TRUE(w.waitFor([&] { return polls() >= 4; })); // polling goes on after the command
  w.click("BUTT_A1");                                   // СТОП
  QTest::qWait(700);                                    // a poll already out may still finish
  const int stoppedAt = polls();
  QTest::qWait(1200);
  // After the stop, 1200 ms more must bring no new read, and the link must be idle.
  EXPECT_EQ(polls(), stoppedAt);
  EXPECT_EQ(w.form.state().LinkMode, lmIdle);
}
