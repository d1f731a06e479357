// Tavir_4i's window against a simulated panel on a pseudo-terminal, through
// QSerialPort and real timers: chunks as the line delivers them, the silence
// that ends a reply, and polling that goes on by itself.
#include "common/register_map.h"
#include "pty_panel.h"
#include "test_v102_keys.h"
#include "test_v102_rig.h"

#include <gtest/gtest.h>

using namespace tavir;
using namespace tavir::test;

namespace {
int polls(const SimPanel& sim) {
  int n = 0;
  for (const auto& r : sim.requests) n += r.size() > 1 && r[1] == 0x03;
  return n;
}
} // namespace

TEST(V102EndToEnd, PollsThePanelAndAssemblesAReplySentInPieces) {
  SimPanel sim;
  sim.chunkSizes = {4, 9};
  sim.chunkPauseMs = 40; // well under the 200 ms that end a reply
  PtyPanel pty(sim);
  QString error;
  ASSERT_TRUE(pty.open(&error)) << error.toStdString();
  RealLineV102 w(pty.slavePath());
  ASSERT_EQ(w.statusPanel(0), pty.slavePath());

  w.startPolling();
  ASSERT_TRUE(w.waitFor([&] { return polls(sim) >= 3; })) << w.log().join('\n').toStdString();
  ASSERT_TRUE(w.waitFor([&] { return !w.form.link().Timer1().enabled(); }));
  const QStringList log = w.log();
  ASSERT_EQ(log.size(), 2) << log.join('\n').toStdString();
  EXPECT_EQ(log[0], "TX : F7 03 00 00 00 0E D0 98 ");
  EXPECT_TRUE(log[1].startsWith("RX : F7 03 1C 00 08 ")) << log[1].toStdString();
  EXPECT_EQ(log[1].size(), 5 + 33 * 3);
  EXPECT_EQ(w.statusPanel(2), "DEVICE : A = 247; Baud = 9600") << "no errors counted";

  w.click("TeButton11"); // СТОП
  QTest::qWait(700);     // a poll already out may still finish
  const int stoppedAt = polls(sim);
  QTest::qWait(1000);
  EXPECT_EQ(polls(sim), stoppedAt);
  EXPECT_FALSE(w.port.isOpen());
}

TEST(V102EndToEnd, ACommandBetweenPollsReachesThePanel) {
  SimPanel sim;
  PtyPanel pty(sim);
  ASSERT_TRUE(pty.open());
  RealLineV102 w(pty.slavePath());
  w.startPolling();
  ASSERT_TRUE(w.waitFor([&] { return polls(sim) >= 1; }));
  w.click("TeButton14"); // СБРОС, parked or sent at once depending on the moment
  ASSERT_TRUE(w.waitFor([&] { return sim.registers[reg::kCommand] == word::kDeviceReset; }));
  const int before = polls(sim);
  ASSERT_TRUE(w.waitFor([&] { return polls(sim) >= before + 2; })) << "polling resumes after the command";
  EXPECT_TRUE(w.groupsEnabled());
}

TEST(V102EndToEnd, InstallsAKeyDisarmsWithACodeAndAWrongKeyIsRefused) {
  SimPanel sim;
  const int loop4 = reg::kLoopState1 + 3;
  sim.registers[loop4] = 132; // armed
  PtyPanel pty(sim);
  ASSERT_TRUE(pty.open());
  RealLineV102 w(pty.slavePath());
  auto idle = [&] { return !w.form.link().Timer1().enabled(); };

  w.showTab(2);
  w.click("TeButton3");
  ASSERT_TRUE(w.waitFor([&] { return keyFileBytes(w.keyDir).size() == 16 && idle(); }))
      << w.log().join('\n').toStdString();
  const QByteArray key = keyFileBytes(w.keyDir);
  ASSERT_TRUE(sim.encryptor.decoderKey);
  EXPECT_EQ(bytesOf(*sim.encryptor.decoderKey), key);

  w.showTab(0);
  w.click("TeCheckBox1");
  w.click("TeButton16");
  ASSERT_TRUE(w.waitFor([&] { return sim.registers[loop4] == 129 && idle(); })) << w.log().join('\n').toStdString();
  EXPECT_EQ(w.log().last(), "RX : " + hex(withCrc(bytes({0xF7, 0x41, 4}))) + " ");
  EXPECT_TRUE(w.errors.shown.isEmpty());

  // Another key in the file: the panel refuses, and its diagnostics say why.
  putKeyFile(w.keyDir, QByteArray(16, '\x01'));
  w.click("TeButton15"); // ВКЛ. of loop 4
  ASSERT_TRUE(w.waitFor([&] { return sim.registers[loop4] == 132 && idle(); }));
  w.click("TeButton16");
  ASSERT_TRUE(w.waitFor([&] { return sim.registers[reg::kDiagnostics] == diag::kWrongCode && idle(); }));
  EXPECT_EQ(w.log().last(), "RX : " + hex(withCrc(bytes({0xF7, 0xC1, 0x07}))) + " ");
  EXPECT_EQ(sim.registers[loop4], 132);
  w.click("TeButton2");
  ASSERT_TRUE(w.waitFor([&] { return w.log().size() == 3 && idle(); }));
  EXPECT_EQ(w.log().last(), "   : НЕВЕРНЫЙ КОД ОТКЛЮЧЕНИЯ ОХРАННОЙ СИСТЕМЫ.");

  // The key never crossed the line, not even in part.
  for (int at = 0; at + 4 <= key.size(); ++at)
    for (const QByteArray& request : sim.requests) EXPECT_FALSE(request.contains(key.mid(at, 4)));
}

TEST(V102EndToEnd, AfterASpeedChangeAnsweredNoThePanelIsSilentUntilThePcFollows) {
  SimPanel sim;
  PtyPanel pty(sim);
  ASSERT_TRUE(pty.open());
  RealLineV102 w(pty.slavePath());
  w.question.answer = false; // "Сменить скорость обмена COM-порта ПК?"
  auto idle = [&] { return !w.form.link().Timer1().enabled(); };
  w.pickPanelSpeed(5); // 19200
  ASSERT_TRUE(w.waitFor([&] { return sim.baudCode() == 6 && idle(); })) << w.log().join('\n').toStdString();

  const struct {
    const char* pcSpeed; // the "BaudRate" item picked first, if any
    const char* reply;   // how the log's last line starts
  } steps[] = {{nullptr, "   : TIME OUT."}, {"BR_19200", "RX : F7 03 1C "}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.reply);
    if (s.pcSpeed) w.click(s.pcSpeed);
    w.click("TeButton11"); // "СТАТУС"
    ASSERT_TRUE(w.waitFor(idle));
    EXPECT_TRUE(w.log().last().startsWith(s.reply)) << w.log().join('\n').toStdString();
  }
}
