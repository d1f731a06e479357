// Arming and disarming loops and the "ШИФРАТОР" tab of the V.1.02 window, as
// the technician drives them: the frames on the wire to the byte, the waits
// for their first byte, the coded disarm's steps on Timer3, the key file and
// the pending-key file of an install, key files and panel-key settings of
// every shape, and that the master key shows neither on the wire nor in the log.
#include "test_scoped_env.h"
#include "test_source_files.h"
#include "test_v102_keys.h"
#include "test_v102_rig.h"

#include "common/register_map.h"
#include "edition_v102/coded_disarm_v102.h"
#include "edition_v102/encryptor_page_v102.h"
#include "panelcrypt/panelcrypt_scheme.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTableWidget>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace tavir;
using namespace tavir::test;
namespace pc = tavir::panelcrypt;

namespace {

// Drives a V102Rig, which holds the window, a simulated panel behind a fake port, a fake clock and
// a key folder, by clicking widgets by their object names. Each test then checks the frames the
// port recorded, when they went out, the log lines, the error boxes and the files left in the key
// folder. Most tests set the simulator's faults or registers, click, call finishExchange so the
// wait ends by reply or time-out, and only then read any state. The coded disarm runs on Timer3
// under the rig's clock, so advance and advanceUntil move it step by step. The helpers in the
// anonymous namespaces hold the technician's routines (install, coded disarm of loop 1, the
// pending-key check) so several tests can reuse them on one rig. kSessionRequest is the hex head
// of the SimPanel::request(247, 0x03, 24, 4) frame that the session-key request is checked
// against.
const QString kSessionRequest = "F7 03 00 18 00 04";

// Six bytes to address 0xF7 with op as the third byte, then the CRC from withCrc; command(11) is
// what ВКЛ. of loop 1 must send, and command(7) is the plain ОТКЛ. of loop 1.
QByteArray command(int op) { return withCrc(bytes({0xF7, 0x41, op, 0, 0, 0})); }

// Keeps every recorded frame of exactly this size, in the order sent; the tests count coded
// commands by size 17 and key installs by size 25, the lengths the frame table checks them by.
QList<QByteArray> framesOf(V102Rig& rig, int length) {
  QList<QByteArray> out;
  for (const QByteArray& f : rig.port.written)
    if (f.size() == length) out << f;
  return out;
}

// No four bytes running of the key anywhere on the wire or in the log.
void expectKeyNowhere(V102Rig& rig, const QByteArray& key) {
  const QString log = rig.log().join('\n');
  // Slides a four-byte window over the key, so a 16-byte key gives 13 pieces, at offsets 0 to 12;
  // a key shorter than four bytes gives no piece and checks nothing.
  for (int at = 0; at + 4 <= key.size(); ++at) {
    const QByteArray piece = key.mid(at, 4);
    for (const QByteArray& f : rig.port.written) EXPECT_FALSE(f.contains(piece)) << hex(f).toStdString();
    // The log is searched with the same hex() that writes its TX and RX lines, so a piece carried
    // inside a logged frame is found.
    EXPECT_FALSE(log.contains(hex(piece))) << log.toStdString();
  }
}

// Installs a key through the tab, as the technician does once per panel.
QByteArray installKey(V102Rig& rig) {
  // Tab 2 holds the encryptor buttons and TeButton3 is the key install; masterkey.dat is written
  // only after the echo, so the exchange must finish before the file is read.
  rig.showTab(2);
  rig.click("TeButton3");
  rig.finishExchange();
  // Ends on the status tab, where most callers click next.
  rig.showTab(0);
  return keyFileBytes(rig.keyDir);
}

// Row 8, column 2 of the status grid holds the text the tests compare with «шифратор вкл.» or
// «шифратор откл.» after a СТАТУС read.
QString guardCell(V102Rig& rig) { return rig.form.statusPage->TeStringGrid1->item(8, 2)->text(); }

} // namespace

TEST(V102LoopButtons, ResetBoxTurnsTheOffButtonsIntoLoopResets) {
  V102Rig rig;
  // A silent panel makes the reset frame's wait end by time-out, so only the frame itself and the
  // request kind are checked.
  rig.sim.fault = SimPanel::Fault::Silent;
  v102::StatusPage& page = *rig.form.statusPage;
  // TeCheckBox1 is checked first to show that turning loop resets on with TeCheckBox3 unchecks it
  // and disables it.
  rig.click("TeCheckBox1");
  rig.click("TeCheckBox3");
  for (QPushButton* off : page.LoopOff) EXPECT_EQ(off->text(), "СБРОС");
  EXPECT_FALSE(page.TeCheckBox1->isChecked());
  EXPECT_FALSE(page.TeCheckBox1->isEnabled());

  // A leftover rkSessionKey kind must give way to rkStatus once the reset frame goes out.
  rig.form.state().RequestKind = v102::rkSessionKey;
  rig.click("TeButton9"); // loop 2
  EXPECT_EQ(rig.wire(), QStringList({hex(SimPanel::request(247, 0x06, reg::kCommand, word::kLoopReset2))}));
  EXPECT_EQ(rig.form.state().RequestKind, v102::rkStatus);
  rig.finishExchange();

  // Turning the reset box off brings back the ОТКЛ. captions and re-enables TeCheckBox1, but does
  // not check it again.
  rig.click("TeCheckBox3");
  for (QPushButton* off : page.LoopOff) EXPECT_EQ(off->text(), "ОТКЛ.");
  EXPECT_TRUE(page.TeCheckBox1->isEnabled());
  EXPECT_FALSE(page.TeCheckBox1->isChecked());
}

TEST(V102LoopButtons, FramesAndTheirFirstByteWaits) {
  // Each case gets a fresh rig with a key file and a silent panel, so each button sends exactly
  // one frame and its wait runs to time-out. waitMs is the time from the click until
  // finishExchange ends the wait. kindAfter -1 means the button must leave the preset rkLatchWrite
  // as it was.
  const struct {
    const char* what;
    int tab;
    const char* button;
    QByteArray frame; // empty: checked by its head and length below
    int waitMs;
    int kindAfter; // -1: the kind is left as it was
  } cases[] = {
      {"ВКЛ. of loop 1", 0, "TeButton7", command(11), 2000, v102::rkStatus},
      {"ВКЛ. of loop 4", 0, "TeButton15", command(14), 2000, v102::rkStatus},
      {"ОТКЛ. of loop 3, plainly: code 9", 0, "TeButton13", command(9), 2000, -1},
      {"ОТКЛ. of loop 1, plainly: code 7", 0, "TeButton8", command(7), 2000, -1},
      {"arm loop 1 from the tab", 2, "TeButton4", command(11), 2000, v102::rkStatus},
      {"session key", 2, "TeButton5", SimPanel::request(247, 0x03, 24, 4), 200, v102::rkSessionKey},
      {"key install", 2, "TeButton3", {}, 2000, v102::rkEncryptor},
      {"encryptor on", 2, "TeButton6", {}, 1000, v102::rkEncryptor},
      {"encryptor off", 2, "TeButton17", {}, 1000, v102::rkEncryptor},
      {"factory settings", 2, "TeButton18", {}, 1000, v102::rkEncryptor},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    V102Rig rig;
    // The coded encryptor commands build their frame from the key file and send nothing without
    // one, so every rig gets a 16-byte file.
    putKeyFile(rig.keyDir, QByteArray(16, '\x5A'));
    rig.sim.fault = SimPanel::Fault::Silent;
    rig.showTab(c.tab);
    rig.form.state().RequestKind = v102::rkLatchWrite; // what an earlier request may have left
    const long long sent = rig.clock.nowMs();
    rig.click(c.button);
    ASSERT_EQ(rig.port.written.size(), 1);
    const QByteArray frame = rig.port.written[0];
    // A frame whose bytes depend on the key is checked only by its first bytes and its length: 25
    // bytes for the install, 17 for a coded command.
    if (!c.frame.isEmpty()) {
      EXPECT_EQ(hex(frame), hex(c.frame));
    } else if (QString(c.button) == "TeButton3") {
      EXPECT_EQ(frame.size(), 25);
      EXPECT_EQ(frame.left(7), bytes({0xF7, 0x10, 0x00, 0x14, 0x00, 0x08, 0x10}));
    } else {
      EXPECT_EQ(frame.size(), 17);
      EXPECT_EQ(frame.left(2), bytes({0xF7, 0x41}));
    }
    EXPECT_TRUE(SimPanel::crcOk(frame));
    // The first log entry is the TX line, the frame's hex followed by one space.
    EXPECT_EQ(rig.log()[0], "TX : " + hex(frame) + " ");
    EXPECT_EQ(rig.form.state().RequestKind, c.kindAfter < 0 ? v102::rkLatchWrite : c.kindAfter);
    // finishExchange returns the clock time at which the wait ended, so the difference is the
    // first-byte wait: 2000 ms for loop commands and the install, 1000 ms for the coded encryptor
    // commands, 200 ms for the session-key request.
    EXPECT_EQ(rig.finishExchange() - sent, c.waitMs);
    // A timed-out install also ends its log with kKeyMayBeHeld, because the panel may have taken a
    // key whose echo was lost.
    QStringList tail = {"   : TIME OUT."};
    if (QString(c.button) == "TeButton3") tail << kKeyMayBeHeld;
    EXPECT_EQ(rig.log().mid(rig.log().size() - tail.size()), tail);
    EXPECT_TRUE(rig.groupsEnabled());
  }
}

TEST(V102LoopButtons, ThePanelArmsAndDisarmsPlainly) {
  V102Rig rig;
  // Loop 3's state register starts at 3. The simulator is expected to leave 132 after arming and
  // 129 after a plain disarm.
  rig.sim.registers[reg::kLoopState1 + 2] = 3;
  rig.click("TeButton12"); // ВКЛ. of loop 3
  rig.finishExchange();
  EXPECT_EQ(rig.sim.registers[reg::kLoopState1 + 2], 132);
  // The reply repeats the command's operation byte, 13 for ВКЛ. of loop 3, just as command(11) and
  // command(14) go with loops 1 and 4.
  EXPECT_EQ(rig.log().last(), "RX : " + hex(withCrc(bytes({0xF7, 0x41, 13}))) + " ");
  rig.click("TeButton13"); // ОТКЛ. of loop 3
  rig.finishExchange();
  EXPECT_EQ(rig.sim.registers[reg::kLoopState1 + 2], 129);
  // A СТАТУС read must then show the disarmed text for the loop in the grid.
  rig.click("TeButton11");
  rig.finishExchange();
  EXPECT_EQ(rig.form.statusPage->TeStringGrid1->item(3, 2)->text(), "  снято с охраны");
}

TEST(V102CodedDisarm, Loop4StepByStepAgainstThePanel) {
  V102Rig rig;
  const QByteArray key = installKey(rig);
  // The key comes from a real install through the tab, so the code computed below uses the same
  // bytes the panel took.
  ASSERT_EQ(key.size(), 16);
  rig.sim.registers[reg::kLoopState1 + 3] = 132;
  // With TeCheckBox1 on, the ОТКЛ. buttons become coded disarms: the press only starts Timer3 and
  // locks the button groups.
  rig.click("TeCheckBox1");
  const long long pressed = rig.clock.nowMs();
  const int before = rig.port.written.size();
  rig.click("TeButton16");
  EXPECT_EQ(rig.port.written.size(), before) << "nothing goes out at the press";
  EXPECT_FALSE(rig.groupsEnabled());

  // Timer3's first step, 200 ms after the press, sends the session-key request and sets the kind
  // to rkSessionKey.
  rig.advanceUntil([&] { return rig.port.written.size() > before; });
  EXPECT_EQ(rig.sentAt(kSessionRequest), QList<long long>({pressed + 200}));
  EXPECT_EQ(rig.form.state().RequestKind, v102::rkSessionKey);
  // The reply's session key must now be the one the form holds, because the code is built from it.
  const long long replied = rig.finishExchange();
  ASSERT_TRUE(rig.sim.encryptor.sessionKey);
  const pc::SessionKey session = *rig.sim.encryptor.sessionKey;
  EXPECT_EQ(rig.form.encryptor->keys().SessionKey, session);

  rig.advanceUntil([&] { return rig.port.written.size() > before + 1; });
  const QList<QByteArray> coded = framesOf(rig, 17);
  ASSERT_EQ(coded.size(), 1);
  // The coded frame follows 200 ms after the session-key reply ended.
  EXPECT_EQ(rig.port.writtenAtMs.last(), replied + 200);
  // Computes the code independently from the key file, address 247, operation 4 and the session
  // key; the frame is F7 41 04, the 12-byte code and the CRC, 17 bytes in all.
  pc::MasterKey master;
  std::copy(key.begin(), key.end(), master.begin());
  const pc::Code code = pc::CodeFor(master, 247, 4, session);
  EXPECT_EQ(coded[0], withCrc(bytes({0xF7, 0x41, 4}) + bytesOf(code)));
  rig.finishExchange();

  EXPECT_EQ(rig.log().last(), "RX : " + hex(withCrc(bytes({0xF7, 0x41, 4}))) + " ") << "the panel took it";
  EXPECT_EQ(rig.sim.registers[reg::kLoopState1 + 3], 129);
  EXPECT_TRUE(rig.groupsEnabled());
  EXPECT_TRUE(rig.errors.shown.isEmpty());
  expectKeyNowhere(rig, key);
  // Another 2000 ms must bring no second coded frame, because each press makes one try only.
  rig.advance(2000);
  EXPECT_EQ(framesOf(rig, 17).size(), 1) << "one coded frame per press";
}

TEST(V102CodedDisarm, WithoutAKeyFileTheErrorBoxEndsIt) {
  const struct {
    const char* what;
    QByteArray file; // empty: no file at all
    QString message;
  } cases[] = {
      {"no file", {}, "masterkey.dat: No such file or directory"},
      {"ten bytes", QByteArray("0123456789"), "masterkey.dat: Read beyond end of file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    V102Rig rig;
    // An empty file field stands for no file at all, so no empty key file is made here.
    if (!c.file.isEmpty()) putKeyFile(rig.keyDir, c.file);
    rig.click("TeCheckBox1");
    rig.click("TeButton16");
    rig.advanceUntil([&] { return !rig.port.written.isEmpty(); });
    rig.finishExchange();
    // The session-key exchange itself succeeds; the failure comes when the next step reads the key
    // file.
    EXPECT_TRUE(rig.form.encryptor->keys().SessionKey != pc::SessionKey{}) << "the request was answered";
    // 3000 ms gives the next Timer3 step time to run, fail and show its box.
    rig.advance(3000);
    EXPECT_EQ(rig.errors.shown, QStringList({c.message}));
    EXPECT_EQ(rig.wire(), QStringList({hex(SimPanel::request(247, 0x03, 24, 4))})) << "nothing more is sent";
    EXPECT_TRUE(rig.groupsEnabled());
    // After a short read MasterKey keeps the bytes read so far; with no file, left(0) and the
    // empty file compare as equal, so that case checks nothing here.
    EXPECT_EQ(bytesOf(rig.form.encryptor->keys().MasterKey).left(c.file.size()), c.file)
        << "the bytes read before the failure";
  }
}

TEST(V102CodedDisarm, AWrongMasterKeyIsRefusedAndTheDiagnosticsTellWhy) {
  V102Rig rig;
  installKey(rig);
  // Overwrites the installed key with 0x01 bytes, so the code no longer matches the key the panel
  // holds.
  putKeyFile(rig.keyDir, QByteArray(16, '\x01'));
  rig.sim.registers[reg::kLoopState1] = 132;
  rig.click("TeCheckBox1");
  rig.click("TeButton8");
  rig.advanceUntil([&] { return framesOf(rig, 17).size() == 1; });
  rig.finishExchange();
  // A refusal is logged only as its RX line, F7 C1 07, and the reason is left to the diagnostics
  // button TeButton2.
  EXPECT_EQ(rig.log().last(), "RX : " + hex(withCrc(bytes({0xF7, 0xC1, 0x07}))) + " ") << "no line of its own";
  // The loop stays at 132, still armed.
  EXPECT_EQ(rig.sim.registers[reg::kLoopState1], 132);
  rig.click("TeButton2");
  rig.finishExchange();
  EXPECT_EQ(rig.log().last(), "   : НЕВЕРНЫЙ КОД ОТКЛЮЧЕНИЯ ОХРАННОЙ СИСТЕМЫ.");
}

TEST(V102CodedDisarm, TheSessionKeyButtonCancelsADisarmWaitingForItsKey) {
  V102Rig rig;
  installKey(rig);
  rig.click("TeCheckBox1");
  rig.sim.fault = SimPanel::Fault::Silent; // the disarm's own request goes unanswered
  rig.click("TeButton13");
  // Waits until the disarm's session-key request is on the wire, so the button press meets a
  // disarm that is waiting for its key.
  rig.advanceUntil([&] { return !rig.wire().isEmpty() && rig.wire().last().startsWith(kSessionRequest); });
  rig.sim.fault = SimPanel::Fault::None;
  rig.showTab(2);
  rig.click("TeButton5"); // goes once the disarm's request has timed out
  rig.finishExchange();
  rig.advanceUntil([&] { return rig.awaiting(); });
  EXPECT_EQ(rig.wire().size(), 3);
  rig.finishExchange();
  EXPECT_EQ(rig.form.encryptor->keys().SessionKey, *rig.sim.encryptor.sessionKey);
  rig.advance(3000);
  // Once the button has taken the session key, the disarm it cancelled never sends its coded frame
  // and Timer3 stays off.
  EXPECT_TRUE(framesOf(rig, 17).isEmpty());
  EXPECT_FALSE(rig.form.codedDisarm->Timer3().enabled());
}

TEST(V102CodedDisarm, PollingStandsAsideForBothStepsAndThenGoesOn) {
  V102Rig rig;
  installKey(rig);
  rig.sim.registers[reg::kLoopState1 + 1] = 132;
  rig.startPolling();
  rig.finishExchange(); // between two polls
  rig.click("TeCheckBox1");
  // TeButton9 with the box on is loop 2's coded disarm, started between two polls.
  rig.click("TeButton9");
  rig.advanceUntil([&] { return framesOf(rig, 17).size() == 1; });
  rig.finishExchange();
  rig.advance(1000);
  QStringList kinds;
  for (const QByteArray& f : rig.port.written.mid(2)) // after the install and the first poll
    kinds << (f.size() == 17 ? "coded" : hex(f).startsWith(kSessionRequest) ? "session" : "poll");
  // Polling stands aside so the session request and the coded frame go out back to back, and the
  // next poll comes only after them.
  EXPECT_EQ(kinds.mid(0, 3), QStringList({"session", "coded", "poll"}));
  EXPECT_EQ(rig.sim.registers[reg::kLoopState1 + 1], 129);
  // The polling button still reads СТОП, so polling went on after the disarm.
  EXPECT_EQ(rig.statusButton(), "СТОП");
}

TEST(V102EncryptorTab, ActivationBeforeAnySessionKeyPassesZeros) {
  V102Rig rig;
  const QByteArray key = installKey(rig);
  rig.showTab(2);
  rig.click("TeButton6");
  pc::MasterKey master;
  std::copy(key.begin(), key.end(), master.begin());
  const QList<QByteArray> coded = framesOf(rig, 17);
  ASSERT_EQ(coded.size(), 1);
  // Bytes 3 to 14 are the code. Before any session-key request, activation builds it with a
  // value-initialised SessionKey.
  EXPECT_EQ(coded[0].mid(3, 12), bytesOf(pc::CodeFor(master, 247, 6, pc::SessionKey{})));
  rig.finishExchange();
  // TeButton19 is the 0x07 diagnostics. Its line says the session key is missing, and the panel's
  // encryptor stays off.
  rig.click("TeButton19");
  rig.finishExchange();
  EXPECT_EQ(rig.log().last(), "   : СЕАНСОВЫЙ КЛЮЧ ОТСУТСТВУЕТ.");
  EXPECT_FALSE(rig.sim.encryptor.encryptorOn());
}

TEST(V102EncryptorTab, TheInstalledKeyIsSavedOwnerOnlyAndReadBackForActivation) {
  V102Rig rig;
  putKeyFile(rig.keyDir, QByteArray(16, '\x33'), 0644); // an old key, readable by all
  rig.showTab(2);
  rig.click("TeButton3");
  rig.finishExchange();
  const QByteArray saved = keyFileBytes(rig.keyDir);
  // The key file, the form's MasterKey and the key the simulator took are the same bytes. The mode
  // is 0600 even though an older 0644 file was there.
  EXPECT_EQ(saved, bytesOf(rig.form.encryptor->keys().MasterKey));
  EXPECT_EQ(bytesOf(*rig.sim.encryptor.decoderKey), saved) << "the key the panel took";
  EXPECT_EQ(keyFileMode(rig.keyDir), 0600u);
  expectKeyNowhere(rig, saved);

  rig.form.encryptor->keys().MasterKey.fill(0); // as after a restart
  // Activation after a fresh session key must read MasterKey back from the file, because it was
  // zeroed in memory.
  rig.click("TeButton5");
  rig.finishExchange();
  rig.click("TeButton6");
  rig.finishExchange();
  EXPECT_EQ(bytesOf(rig.form.encryptor->keys().MasterKey), saved);
  EXPECT_TRUE(rig.sim.encryptor.encryptorOn()) << "the panel took the code";
  rig.showTab(0);
  rig.click("TeButton11");
  rig.finishExchange();
  EXPECT_EQ(guardCell(rig), "  шифратор вкл.");
  expectKeyNowhere(rig, saved);
}

TEST(V102EncryptorTab, TheStatusTellsWhetherThePanelsEncryptorIsOn) {
  V102Rig rig;
  // Checks both the grid text and the simulator's own state, so the status shows what the panel
  // holds rather than what the form last sent.
  const auto statusShows = [&rig](bool on) {
    rig.showTab(0);
    rig.click("TeButton11"); // "СТАТУС"
    rig.finishExchange();
    EXPECT_EQ(guardCell(rig), on ? "  шифратор вкл." : "  шифратор откл.");
    EXPECT_EQ(rig.sim.encryptor.encryptorOn(), on);
  };
  {
    SCOPED_TRACE("a new panel");
    statusShows(false);
  }
  // A key must be installed before either coded command can be built.
  installKey(rig);
  const struct {
    const char* button;
    bool on;
  } commands[] = {{"TeButton6", true},   // "АКТИВАЦИЯ ШИФРАТОРА"
                  {"TeButton17", false}}; // "ОТКЛЮЧЕНИЕ ШИФРАТОРА"
  for (const auto& c : commands) {
    SCOPED_TRACE(c.button);
    rig.showTab(2);
    // A fresh session key before each command, so that each code is made with the panel's current
    // session.
    rig.click("TeButton5"); // "ЗАПРОС СЕАНСОВОГО КЛЮЧА"
    rig.finishExchange();
    rig.click(c.button);
    rig.finishExchange();
    statusShows(c.on);
  }
}

TEST(V102EncryptorTab, AnUnusablePanelKeySettingIsToldAndNothingSent) {
  // A TAVIR_PANEL_KEY value that cannot be used must be caught before the install frame is built:
  // one box that names the variable, no frame and no key file.
  ScopedEnv bad("TAVIR_PANEL_KEY", "not a key");
  V102Rig rig;
  rig.showTab(2);
  rig.click("TeButton3");
  EXPECT_EQ(rig.errors.shown.size(), 1);
  EXPECT_TRUE(rig.errors.shown.value(0).contains("TAVIR_PANEL_KEY"));
  EXPECT_TRUE(rig.port.written.isEmpty());
  EXPECT_TRUE(keyFileBytes(rig.keyDir).isEmpty());
}

TEST(V102EncryptorTab, SevenButtonsInOneColumn) {
  V102Rig rig;
  QStringList captions;
  int top = -1;
  for (QPushButton* b : rig.form.encryptorPage->buttons) {
    captions << b->text();
    // Each button is at least 249 wide, shares the first button's x and lies strictly below the
    // one before, so the caption list reads from top to bottom.
    EXPECT_GE(b->width(), 249);
    EXPECT_EQ(b->x(), rig.form.encryptorPage->buttons[0]->x());
    EXPECT_GT(b->y(), top);
    top = b->y();
  }
  EXPECT_EQ(captions, QStringList({"УСТАНОВКА КЛЮЧА ШИФРАТОРА", "ВКЛЮЧЕНИЕ ДЕЖУРНОГО РЕЖИМА НА ШЛ.1",
                                   "ЗАПРОС СЕАНСОВОГО КЛЮЧА", "АКТИВАЦИЯ ШИФРАТОРА", "ОТКЛЮЧЕНИЕ ШИФРАТОРА",
                                   "УСТАНОВКА ЗАВОДСКИХ НАСТРОЕК", "ДИАГНОСТИКА ОШИБОК С КОДОМ 0х07"}));
}

namespace {

// A coded disarm of loop 1 from the status tab, as the technician does it;
// true when the panel took its code.
bool codedDisarmTaken(V102Rig& rig) {
  // Sets loop 1 to 132 each time, so one rig can call this again after earlier disarms.
  rig.sim.registers[reg::kLoopState1] = 132;
  rig.showTab(0);
  // A click toggles the box, so it is clicked only when it is off, or coded disarm would be turned
  // off instead.
  if (!rig.form.statusPage->TeCheckBox1->isChecked()) rig.click("TeCheckBox1");
  // Counts the coded frames before the press and then waits up to 5000 ms for one more; the answer
  // is read from the simulator's loop state, which is 129 once the code is taken.
  const int coded = framesOf(rig, 17).size();
  rig.click("TeButton8");
  rig.advanceUntil([&] { return framesOf(rig, 17).size() > coded; }, 5000);
  rig.finishExchange();
  return rig.sim.registers[reg::kLoopState1] == 129;
}

} // namespace

namespace {

// Head of the log line that names the file an install moved the old key to; the line ends with the
// name and a full stop.
const QString kOldKeyKept = "   : ПРЕЖНИЙ КЛЮЧ СОХРАНЕН В ФАЙЛЕ ";

// The names of the old keys an install has set aside, with when each was.
QMap<QString, QDateTime> keysSetAside(V102Rig& rig) {
  // Matches masterkey.<stamp>.dat, with an optional -N that setAside adds when two keys are set
  // aside in one second. The stamp is captured as a QDateTime so a test can bound it by the time
  // of the click.
  static const QRegularExpression named("^masterkey\\.(\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d)(-\\d+)?\\.dat$");
  QMap<QString, QDateTime> out;
  for (const QString& name : QDir(rig.keyDir.path()).entryList(QDir::Files | QDir::System)) {
    const QRegularExpressionMatch m = named.match(name);
    if (m.hasMatch()) out.insert(name, QDateTime::fromString(m.captured(1), "yyyy-MM-dd_HH-mm-ss"));
  }
  return out;
}

// Writes every step of the key files and every frame going out, in the
// order they come, into journal.
void journalFilesAndWire(V102Rig& rig, QStringList& journal) {
  // journal is captured by reference, so it must outlive the rig's hooks; the caller declares it
  // before the rig, which means the rig is destroyed first.
  rig.files.onStep = [&journal](const QString& step) { journal << step; };
  // Wraps the port's existing onWritten hook so the simulated panel still answers. Each frame is
  // logged by its first two bytes before the panel sees it.
  rig.port.onWritten = [&journal, panel = rig.port.onWritten](const QByteArray& frame) {
    journal << "frame " + hex(frame.left(2));
    panel(frame);
  };
}

QDateTime thisSecond() {
  // Drops the milliseconds, because the set-aside name carries whole seconds; without this, a
  // stamp taken in the same second would compare below the lower bound.
  const QDateTime now = QDateTime::currentDateTime();
  return now.addMSecs(-now.time().msec());
}

} // namespace

TEST(V102KeyInstall, AnInstallOverAKeyFileSetsTheOldKeyAsideAndPutsEachKeyOnDiskBeforeItCounts) {
  QStringList journal;
  V102Rig rig;
  // Two panels served from one folder, one after the other: the first one's
  // key is in masterkey.dat and nowhere else.
  const QByteArray firstKey = installKey(rig);
  const std::optional<pc::MasterKey> firstPanel = rig.sim.encryptor.decoderKey;
  ASSERT_EQ(::chmod(QFile::encodeName(keyFilePath(rig.keyDir)).constData(), 0644), 0); // as a copy may come
  rig.sim.encryptor.decoderKey.reset(); // the second panel takes the line
  rig.showTab(2);
  journalFilesAndWire(rig, journal);
  // The bounds bracket the click, so the stamp in the old key's name must come from this install.
  const QDateTime before = thisSecond();
  rig.click("TeButton3");
  rig.finishExchange();
  const QDateTime after = QDateTime::currentDateTime();

  ASSERT_TRUE(rig.sim.encryptor.decoderKey);
  const QByteArray secondKey = bytesOf(*rig.sim.encryptor.decoderKey);
  EXPECT_EQ(keyFileBytes(rig.keyDir), secondKey);
  EXPECT_EQ(keyFileMode(rig.keyDir), 0600u);
  const QMap<QString, QDateTime> aside = keysSetAside(rig);
  ASSERT_EQ(aside.size(), 1);
  const QString oldName = aside.firstKey();
  // The stamp lies between the truncated start and the moment the exchange ended.
  EXPECT_TRUE(before <= aside.first() && aside.first() <= after) << oldName.toStdString();
  EXPECT_EQ(keyFileBytes(rig.keyDir, oldName), firstKey);
  EXPECT_EQ(keyFileMode(rig.keyDir, oldName), 0600u);
  // Listing with QDir::System as well means a leftover of any kind, such as a pending-key file,
  // would show here.
  EXPECT_EQ(QDir(rig.keyDir.path()).entryList(QDir::Files | QDir::System), QStringList({oldName, "masterkey.dat"}))
      << "the pending-key file has gone";
  EXPECT_EQ(rig.log().last(), kOldKeyKept + oldName + ".");
  EXPECT_TRUE(rig.errors.shown.isEmpty());
  // Compared in full, so any change of order fails, such as the frame going out before its folder
  // is flushed or the old key being moved before the echo.
  EXPECT_EQ(journal, QStringList({// the pending key, and the folder's entry of it, on disk before the frame
                                  "create masterkey.pending.new", "flush masterkey.pending.new",
                                  "rename masterkey.pending.new -> masterkey.pending", "flush folder", "frame F7 10",
                                  // the echo: the old key set aside, then the new one in its place
                                  "owner-only masterkey.dat", "rename masterkey.dat -> " + oldName, "flush folder",
                                  "create masterkey.dat.new", "flush masterkey.dat.new",
                                  "rename masterkey.dat.new -> masterkey.dat", "flush folder",
                                  "remove masterkey.pending", "flush folder"}));

  // Back at the first panel, its key, put in place again, still opens it.
  ASSERT_TRUE(QFile::rename(keyFilePath(rig.keyDir), keyFilePath(rig.keyDir, "second.dat")));
  // Putting the first key back as masterkey.dat and the first panel's decoder key back into the
  // simulator must again let a coded disarm through.
  ASSERT_TRUE(QFile::rename(keyFilePath(rig.keyDir, oldName), keyFilePath(rig.keyDir)));
  rig.sim.encryptor.decoderKey = firstPanel;
  EXPECT_TRUE(codedDisarmTaken(rig)) << rig.log().join('\n').toStdString();
}

TEST(V102KeyInstall, KeysSetAsideInOneSecondEachKeepTheirOwnFile) {
  V102Rig rig;
  // A KeyFile on masterkey.dat in the rig's folder, using the rig's file layer so its steps are
  // the same as in an install.
  const v102::KeyFile master(rig.files, rig.keyDir.path(), "masterkey.dat");
  // The same moment for all three calls, so the second name collides with the first and forces the
  // -2, then -3 suffix.
  const QDateTime when(QDate(2025, 5, 1), QTime(14, 30, 5));
  QStringList kept;
  for (char key : {'1', '2', '3'}) {
    putKeyFile(rig.keyDir, QByteArray(16, key));
    QString keptAs, error;
    ASSERT_TRUE(master.setAside(when, &keptAs, &error)) << error.toStdString();
    kept << keptAs;
    EXPECT_EQ(keyFileBytes(rig.keyDir, keptAs), QByteArray(16, key));
  }
  EXPECT_EQ(kept, QStringList({"masterkey.2025-05-01_14-30-05.dat", "masterkey.2025-05-01_14-30-05-2.dat",
                               "masterkey.2025-05-01_14-30-05-3.dat"}));
  // With masterkey.dat gone, setAside still reports success but does not write keptAs.
  QString keptAs = "unchanged", error;
  EXPECT_TRUE(master.setAside(when, &keptAs, &error)) << "nothing to set aside";
  EXPECT_EQ(keptAs, "unchanged");
}

TEST(V102KeyInstall, AConfirmedKeyThatCannotBeStoredLosesNeitherKey) {
  const struct {
    const char* what;
    std::function<bool(const QString& step)> fails; // from the second install's echo on
    bool oldKeyMoved;
    QString failedFile; // empty: the key set aside
  } cases[] = {
      {"the old key cannot be moved aside",
       [](const QString& step) { return step.startsWith("rename masterkey.dat -> masterkey.2"); }, false,
       "masterkey.dat"},
      {"the folder cannot be flushed after the move",
       [n = 0](const QString& step) mutable { return step == "flush folder" && ++n == 2; }, true, {}},
      {"the new key cannot be flushed", [](const QString& step) { return step == "flush masterkey.dat.new"; }, true,
       "masterkey.dat"},
  };
  // In the second case the counter makes only the second folder flush of that install fail, the
  // one after the old key is moved; the first flush belongs to the pending key before the frame.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    V102Rig rig;
    const QByteArray firstKey = installKey(rig);
    rig.sim.encryptor.decoderKey.reset(); // the next panel
    rig.files.fails = c.fails;
    rig.showTab(2);
    rig.click("TeButton3");
    rig.finishExchange();

    ASSERT_TRUE(rig.sim.encryptor.decoderKey);
    // Whatever step failed, the key the panel took stays in the pending-key file.
    EXPECT_EQ(keyFileBytes(rig.keyDir, kPendingKeyFile), bytesOf(*rig.sim.encryptor.decoderKey))
        << "the key the panel took";
    const QStringList aside = keysSetAside(rig).keys();
    ASSERT_EQ(aside.size(), c.oldKeyMoved ? 1 : 0);
    const QString oldKeyFile = c.oldKeyMoved ? aside[0] : "masterkey.dat";
    EXPECT_EQ(keyFileBytes(rig.keyDir, oldKeyFile), firstKey) << "the first panel's key";
    // Only two files: the pending key and the first key, moved or not, with no .new file left half
    // written.
    EXPECT_EQ(QDir(rig.keyDir.path()).entryList(QDir::Files | QDir::System).size(), 2) << "nothing half made";
    // The box names the file the failing step worked on; when only the folder flush failed, that
    // is the set-aside file.
    EXPECT_EQ(rig.errors.shown,
              QStringList({(c.failedFile.isEmpty() ? oldKeyFile : c.failedFile) + ": Input/output error"}));
    // The log ends with kKeyMayBeHeld, preceded by the set-aside line only when the move took
    // place.
    QStringList tail = {kKeyMayBeHeld};
    if (c.oldKeyMoved) tail.prepend(kOldKeyKept + oldKeyFile + ".");
    EXPECT_EQ(rig.log().mid(rig.log().size() - tail.size()), tail);
  }
}

TEST(V102KeyInstall, TheKeyThePanelTookIsKeptWhateverBecomesOfItsEcho) {
  enum Kept { InKeyFile, InPendingKeyFile };
  const struct {
    const char* what;
    std::function<void(V102Rig&)> install; // on the tab, up to the end of the install's wait
    Kept kept;
    QStringList errors;
    // Coded frames expected by the end; only the case with activation during the wait sends one.
    int codedFrames = 0;
  } cases[] = {
      {"АКТИВАЦИЯ ШИФРАТОРА clicked while the echo is awaited: it follows, with the key confirmed",
       [](V102Rig& rig) {
         // A 600 ms reply delay keeps the echo outstanding when activation is clicked 100 ms in.
         // Activation must wait for it and then use the confirmed key.
         rig.sim.replyDelayMs = 600;
         rig.click("TeButton3");
         rig.advance(100);
         rig.click("TeButton6");
       },
       InKeyFile,
       {},
       1},
      {"a coded disarm's key-file read while the echo is awaited",
       [](V102Rig& rig) {
         rig.showTab(0);
         rig.click("TeCheckBox1");
         rig.click("TeButton8");
         // Runs the disarm up to its SendCode step, so its read of the key file falls inside the
         // install's wait.
         rig.advanceUntil([&] { return rig.form.codedDisarm->DisarmStep == v102::CodedDisarm::SendCode; });
         rig.showTab(2);
         rig.sim.replyDelayMs = 600;
         rig.click("TeButton3"); // the disarm's next tick, 200 ms on, reads the key file
       },
       InKeyFile,
       {"masterkey.dat: No such file or directory"}},
      {"a double click",
       [](V102Rig& rig) {
         // The second click comes during the first one's wait and must not send a second install
         // frame.
         rig.click("TeButton3");
         rig.click("TeButton3");
       },
       InKeyFile,
       {}},
      {"a damaged echo",
       [](V102Rig& rig) {
         // A bad CRC on the echo leaves it unconfirmed, so the key stays pending.
         rig.sim.fault = SimPanel::Fault::BadCrc;
         rig.click("TeButton3");
       },
       InPendingKeyFile,
       {}},
      {"an echo later than the wait",
       [](V102Rig& rig) {
         // A 2500 ms line time brings the echo in after the install's 2000 ms wait.
         rig.bridge.lineTimeMs = 2500;
         rig.click("TeButton3");
       },
       InPendingKeyFile,
       {}},
      {"an echo from another address",
       [](V102Rig& rig) {
         // An echo from another address cannot confirm the install.
         rig.sim.fault = SimPanel::Fault::OtherAddress;
         rig.click("TeButton3");
       },
       InPendingKeyFile,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    V102Rig rig;
    rig.showTab(2);
    c.install(rig);
    rig.finishExchange();
    // Faults and delays are cleared only after the wait, so the checks and the closing disarm run
    // on an answering line.
    rig.advance(1000); // whatever was still on its way
    rig.sim.fault = SimPanel::Fault::None;
    rig.sim.replyDelayMs = 0;
    rig.bridge.lineTimeMs = 2;

    // Exactly one install frame in every case, the double click included.
    EXPECT_EQ(framesOf(rig, 25).size(), 1);
    EXPECT_EQ(framesOf(rig, 17).size(), c.codedFrames) << "no coded frame without a key file";
    ASSERT_TRUE(rig.sim.encryptor.decoderKey) << "the panel took the key";
    const QByteArray key = bytesOf(*rig.sim.encryptor.decoderKey);
    // The key sits in exactly one of the two files, with owner-only mode, and the other file does
    // not exist.
    const QString holder = c.kept == InKeyFile ? "masterkey.dat" : kPendingKeyFile;
    const QString other = c.kept == InKeyFile ? kPendingKeyFile : "masterkey.dat";
    EXPECT_EQ(keyFileBytes(rig.keyDir, holder), key);
    EXPECT_EQ(keyFileMode(rig.keyDir, holder), 0600u);
    EXPECT_FALSE(QFile::exists(keyFilePath(rig.keyDir, other)));
    // The may-be-held line appears exactly when the echo was not confirmed.
    EXPECT_EQ(rig.log().contains(kKeyMayBeHeld), c.kept == InPendingKeyFile) << rig.log().join('\n').toStdString();
    EXPECT_EQ(rig.errors.shown, c.errors);
    expectKeyNowhere(rig, key);

    // A pending key blocks a new install with one more box and no new frame; the pending file is
    // then renamed into place by hand.
    if (c.kept == InPendingKeyFile) { // put in place, as the README says
      rig.showTab(2);
      rig.click("TeButton3");
      EXPECT_EQ(rig.errors.shown.mid(c.errors.size()).size(), 1) << "no new install over a key the panel may hold";
      EXPECT_EQ(framesOf(rig, 25).size(), 1);
      ASSERT_TRUE(QFile::rename(keyFilePath(rig.keyDir, kPendingKeyFile), keyFilePath(rig.keyDir)));
    }
    EXPECT_TRUE(codedDisarmTaken(rig)) << rig.log().join('\n').toStdString();
  }
}

TEST(V102KeyInstall, AnInstallThatCannotGoOutLeavesNothingBehind) {
  const struct {
    const char* what;
    std::function<void(V102Rig&)> block, unblock;
    int errorBoxes;
  } cases[] = {
      {"a folder that cannot be written",
       [](V102Rig& rig) {
         // Not a folder any more: nothing can be written there, not even by root.
         ASSERT_TRUE(QDir(rig.keyDir.path()).removeRecursively());
         // A plain file created where the folder was.
         QFile blocker(rig.keyDir.path());
         ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
       },
       [](V102Rig& rig) {
         // Turns the key folder's path back into an empty folder for the second half of the case.
         ASSERT_TRUE(QFile::remove(rig.keyDir.path()));
         ASSERT_TRUE(QDir().mkdir(rig.keyDir.path()));
       },
       1},
      {"a port that cannot be opened", [](V102Rig& rig) { rig.port.failOpen = true; },
       [](V102Rig& rig) { rig.port.failOpen = false; }, 0},
      // Not on the disk yet, so a power cut could take it while the panel holds it
      {"the pending key cannot be flushed",
       [](V102Rig& rig) { rig.files.fails = [](const QString& step) { return step == "flush masterkey.pending.new"; }; },
       [](V102Rig& rig) { rig.files.fails = nullptr; }, 1},
      {"its folder cannot be flushed",
       [](V102Rig& rig) { rig.files.fails = [](const QString& step) { return step == "flush folder"; }; },
       [](V102Rig& rig) { rig.files.fails = nullptr; }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    V102Rig rig;
    rig.showTab(2);
    c.block(rig);
    rig.click("TeButton3");
    // Disk failures show one box that names masterkey.pending; a port that will not open shows
    // none.
    EXPECT_EQ(rig.errors.shown.size(), c.errorBoxes);
    if (c.errorBoxes) {
      EXPECT_TRUE(rig.errors.shown.value(0).startsWith("masterkey.pending: "));
    }
    // When the pending key cannot be made durable, nothing is sent and no reply is awaited.
    EXPECT_TRUE(rig.port.written.isEmpty());
    EXPECT_FALSE(rig.awaiting());
    c.unblock(rig);
    // Even after a failed step the folder is empty, with no pending or .new file left behind.
    EXPECT_TRUE(QDir(rig.keyDir.path()).isEmpty()) << QDir(rig.keyDir.path()).entryList().join(' ').toStdString();

    // Once unblocked, the same rig must install and disarm as usual.
    rig.click("TeButton3");
    rig.finishExchange();
    ASSERT_TRUE(rig.sim.encryptor.decoderKey);
    EXPECT_EQ(keyFileBytes(rig.keyDir), bytesOf(*rig.sim.encryptor.decoderKey));
    EXPECT_TRUE(codedDisarmTaken(rig));
  }
}

TEST(V102KeyInstall, NoReplyAfterTheInstallsExchangeWritesAKeyFile) {
  V102Rig rig;
  rig.showTab(2);
  rig.sim.fault = SimPanel::Fault::Silent;
  rig.click("TeButton3"); // its echo is lost
  rig.finishExchange();
  rig.sim.fault = SimPanel::Fault::None;
  // The lost echo leaves the 16-byte key in the pending-key file.
  const QByteArray pending = keyFileBytes(rig.keyDir, kPendingKeyFile);
  ASSERT_EQ(pending.size(), 16);

  const struct {
    const char* what;
    int tab;
    const char* button; // nullptr: showing the tab sends the request
    QByteArray reply;
  } strays[] = {
      {"the install's echo, answering a status read", 0, "TeButton11",
       withCrc(bytes({0xF7, 0x10, 0x00, 0x14, 0x00, 0x08}))},
      {"start register 0x0414, answering a loop-type read", 1, nullptr,
       withCrc(bytes({0xF7, 0x10, 0x04, 0x14, 0x00, 0x08}))},
      {"the install's echo, answering a session-key request", 2, "TeButton5",
       withCrc(bytes({0xF7, 0x10, 0x00, 0x14, 0x00, 0x08}))},
      {"from another address", 2, "TeButton19", withCrc(bytes({0x05, 0x10, 0x00, 0x14, 0x00, 0x08}))},
  };
  // The strays all run on the same rig, one after another, so the pending file must survive every
  // one of them.
  for (const auto& c : strays) {
    SCOPED_TRACE(c.what);
    // Moving to tab 3 first makes the next showTab a real change of tab, which matters for tab 1,
    // where showing the tab sends the request.
    rig.showTab(3);
    sendAndReply(
        rig,
        [&] {
          rig.showTab(c.tab);
          if (c.button) rig.click(c.button);
        },
        c.reply);
    rig.finishExchange();
    // Log entry 1 comes right after the TX line and is the stray reply, so it was read as the
    // answer.
    EXPECT_EQ(rig.log().value(1), "RX : " + hex(c.reply) + " ") << "the reply was taken";
    // A reply that looks like the install's echo but answers another request must neither create
    // masterkey.dat nor touch the pending key.
    EXPECT_FALSE(QFile::exists(keyFilePath(rig.keyDir)));
    EXPECT_EQ(keyFileBytes(rig.keyDir, kPendingKeyFile), pending);
    EXPECT_TRUE(rig.errors.shown.isEmpty());
  }
}

namespace {

// What a key file or setting path can be made into; Missing leaves nothing at the path.
enum class Shape { Missing, Regular, Unreadable, Socket, Fifo, LinkToDevice, LinkToRegular };

// Puts something of that shape at path; for a regular file or a link to one,
// holding bytes.
void makeShape(const QString& path, Shape shape, const QByteArray& bytes) {
  // The path in the local file-name encoding for the POSIX calls below.
  const QByteArray at = QFile::encodeName(path);
  // An ASSERT inside the lambda returns only from the lambda, so a failed open skips the write
  // while makeShape goes on.
  auto regular = [&](const QString& where) {
    QFile f(where);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  };
  switch (shape) {
  case Shape::Missing:
    break;
  case Shape::Regular:
    regular(path);
    break;
  case Shape::Unreadable:
    regular(path);
    // Mode 0 after writing: the bytes are there, but a user other than root cannot open them.
    ASSERT_EQ(::chmod(at.constData(), 0), 0);
    break;
  case Shape::Socket: { // there, but no file to open
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path has a fixed size, and the path must leave room for the terminating zero that
    // address{} already put in place.
    ASSERT_LT(at.size(), static_cast<int>(sizeof address.sun_path));
    std::copy(at.begin(), at.end(), address.sun_path);
    // Binding creates the socket file at the path, and closing the descriptor leaves that file in
    // place.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    break;
  }
  case Shape::Fifo:
    ASSERT_EQ(::mkfifo(at.constData(), 0600), 0);
    break;
  case Shape::LinkToDevice:
    // A link to /dev/zero, which is not a regular file however it is opened.
    ASSERT_EQ(::symlink("/dev/zero", at.constData()), 0);
    break;
  case Shape::LinkToRegular:
    // The target is path.target, so the link resolves to a regular file holding bytes.
    regular(path + ".target");
    ASSERT_EQ(::symlink(QFile::encodeName(path + ".target").constData(), at.constData()), 0);
    break;
  }
}

} // namespace

TEST(V102EncryptorTab, KeyFilesAndPanelKeySettingsOfEveryShape) {
  // 64 characters and a newline; the tests treat this value as usable, since the link case
  // carrying it succeeds.
  const QByteArray panelKey = QByteArray(64, 'c') + "\n";
  const QString refused =
      "Кадр шифратора не построен: проверьте ключ прибора (TAVIR_PANEL_KEY или ~/.config/tavir/panel_key).";
  enum Place { SettingFile, NamedSettingFile, KeyFile };
  const struct {
    const char* what;
    Place place;
    Shape shape;
    QByteArray bytes;
    QString error; // empty: the frame goes out
  } cases[] = {
      {"setting unreadable", SettingFile, Shape::Unreadable, panelKey, refused},
      {"setting not a file to open", SettingFile, Shape::Socket, panelKey, refused},
      {"setting empty", SettingFile, Shape::Regular, {}, refused},
      {"setting a FIFO", SettingFile, Shape::Fifo, {}, refused},
      {"setting a link to a device", SettingFile, Shape::LinkToDevice, {}, refused},
      {"setting a link to a key", SettingFile, Shape::LinkToRegular, panelKey, {}},
      {"setting oversized", SettingFile, Shape::Regular, panelKey + QByteArray(4096, ' '), refused},
      {"named setting a device", NamedSettingFile, Shape::LinkToDevice, {}, refused},
      {"named setting empty: not set", NamedSettingFile, Shape::Missing, {}, {}},
      {"key file unreadable", KeyFile, Shape::Unreadable, QByteArray(16, 'k'), "masterkey.dat: Permission denied"},
      {"key file not a file to open", KeyFile, Shape::Socket, {}, "masterkey.dat: No such device or address"},
      {"key file empty", KeyFile, Shape::Regular, {}, "masterkey.dat: Read beyond end of file"},
      {"key file a FIFO", KeyFile, Shape::Fifo, {}, "masterkey.dat: not a regular file"},
      {"key file a link to a device", KeyFile, Shape::LinkToDevice, {}, "masterkey.dat: not a regular file"},
      {"key file a link to a key", KeyFile, Shape::LinkToRegular, QByteArray(16, 'k'), {}},
      {"key file oversized", KeyFile, Shape::Regular, QByteArray(17, 'k'), "masterkey.dat: file too long"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.shape == Shape::Unreadable && ::geteuid() == 0) continue; // permissions do not bind root
    QTemporaryDir config;
    ASSERT_TRUE(QDir(config.path()).mkpath("tavir"));
    const QString settingPath = config.filePath("tavir/panel_key");
    const QString namedPath = config.filePath("named_key");
    // TAVIR_PANEL_KEY is given no value and XDG_CONFIG_HOME points at the temporary folder.
    // TAVIR_PANEL_KEY_FILE has no value for the other places, is empty for the case that expects
    // "not set", and names the named file otherwise.
    ScopedEnv noKey("TAVIR_PANEL_KEY", nullptr);
    ScopedEnv home("XDG_CONFIG_HOME", QFile::encodeName(config.path()).constData());
    ScopedEnv named("TAVIR_PANEL_KEY_FILE",
                    c.place != NamedSettingFile ? nullptr
                    : c.shape == Shape::Missing ? ""
                                                : QFile::encodeName(namedPath).constData());
    // Settings are made before the rig, whose panel takes its panel key from them when it is
    // built; the key file goes in afterwards, into the rig's own folder.
    if (c.place != KeyFile) makeShape(c.place == SettingFile ? settingPath : namedPath, c.shape, c.bytes);
    V102Rig rig; // its panel holds the panel key so set, when there is one
    if (c.place == KeyFile) makeShape(keyFilePath(rig.keyDir), c.shape, c.bytes);

    rig.showTab(2);
    // Key-file cases press activation, which reads masterkey.dat; setting cases press install,
    // which needs the panel key to build its frame.
    rig.click(c.place == KeyFile ? "TeButton6" : "TeButton3");
    EXPECT_EQ(rig.errors.shown, c.error.isEmpty() ? QStringList() : QStringList({c.error}));
    EXPECT_EQ(rig.port.written.size(), c.error.isEmpty() ? 1 : 0);
    rig.finishExchange();
    if (!c.error.isEmpty()) {
      // A refused install leaves no pending-key file.
      EXPECT_FALSE(QFile::exists(keyFilePath(rig.keyDir, kPendingKeyFile)));
    } else if (c.place == KeyFile) {
      pc::MasterKey master;
      master.fill('k');
      // The 'k' key file's code, at bytes 3 to 14, matches one computed with no session key.
      EXPECT_EQ(framesOf(rig, 17).value(0).mid(3, 12), bytesOf(pc::CodeFor(master, 247, 6, pc::SessionKey{})));
    } else {
      ASSERT_TRUE(rig.sim.encryptor.decoderKey) << "the panel took the key under the same panel key";
      EXPECT_EQ(keyFileBytes(rig.keyDir), bytesOf(*rig.sim.encryptor.decoderKey));
    }
  }
}

namespace {

// The outcome of one pass of the pending-key check; NoAnswer is the one the caller retries.
enum class Verdict { Held, NotHeld, NoAnswer };
// gtest finds this PrintTo by argument-dependent lookup and prints verdicts by name when a
// comparison fails.
void PrintTo(Verdict v, std::ostream* os) {
  *os << (v == Verdict::Held ? "held" : v == Verdict::NotHeld ? "not held" : "no answer");
}

// The README's check of a pending key from its step 2 on, as the technician
// takes it: what to press, and the verdict read off the log.
Verdict checkPendingKey(V102Rig& rig) {
  rig.showTab(0);
  rig.click("TeButton11"); // "СТАТУС": the row " РЕЖИМ ОХРАНЫ" picks the command
  rig.finishExchange();
  // Entry 1 follows the TX line; anything but an RX line there, such as TIME OUT., counts as no
  // answer.
  if (!rig.log().value(1).startsWith("RX : ")) return Verdict::NoAnswer;
  const bool on = guardCell(rig) == "  шифратор вкл.";
  rig.showTab(2);
  rig.click("TeButton5"); // "ЗАПРОС СЕАНСОВОГО КЛЮЧА"
  rig.finishExchange();
  if (!rig.log().value(1).startsWith("RX : F7 03 ")) return Verdict::NoAnswer;
  rig.click(on ? "TeButton6" : "TeButton17"); // the command that leaves the encryptor as it is
  rig.finishExchange();
  const QString reply = rig.log().value(1);
  // An accepted command repeats its operation byte, 06 for activation and 05 for switching off. F7
  // C1 07 is a refusal, and any other reply counts as no answer.
  if (reply.startsWith(on ? "RX : F7 41 06 " : "RX : F7 41 05 ")) return Verdict::Held;
  if (!reply.startsWith("RX : F7 C1 07 ")) return Verdict::NoAnswer;
  rig.click("TeButton19"); // "ДИАГНОСТИКА ОШИБОК С КОДОМ 0х07": why it refused
  rig.finishExchange();
  // Either of the two reasons means the panel does not hold the key under test; any other line,
  // such as one telling of an earlier success, counts as no answer.
  const QString why = rig.log().last();
  return why == "   : НЕВЕРНЫЙ КОД ОТКЛЮЧЕНИЯ ОХРАННОЙ СИСТЕМЫ." || why == "   : КЛЮЧ ДЕКОДЕРА НЕ УСТАНОВЛЕН."
             ? Verdict::NotHeld
             : Verdict::NoAnswer;
}

// The fault applies only to the install and is then cleared, so later exchanges are answered.
void installWith(V102Rig& rig, SimPanel::Fault fault) {
  rig.showTab(2);
  rig.sim.fault = fault;
  rig.click("TeButton3");
  rig.finishExchange();
  rig.sim.fault = SimPanel::Fault::None;
}

// The README's section a text names as «heading», up to the next heading;
// empty when the README has no heading of that name.
QString readmeSectionNamedIn(const QString& text) {
  static const QRegularExpression named(QStringLiteral("«([^»]+)»"));
  // The heading is the text between the first « and the next ».
  const QString heading = named.match(text).captured(1);
  if (heading.isEmpty()) return {};
  const QString readme = sourceFileText(QStringLiteral("README.md"));
  const QRegularExpressionMatch start =
      QRegularExpression("^#+ " + QRegularExpression::escape(heading) + "$", QRegularExpression::MultilineOption)
          .match(readme);
  if (!start.hasMatch()) return {};
  // The section runs from the end of the heading line to the next line that starts with #, or to
  // the end of the README when none follows.
  const qsizetype from = start.capturedEnd();
  const qsizetype end = readme.indexOf(QRegularExpression("^#", QRegularExpression::MultilineOption), from);
  return readme.mid(from, end < 0 ? -1 : end - from);
}

} // namespace

TEST(V102KeyInstall, WhileAKeyIsPendingTheBoxSendsToTheReadmesCheckAndBidsNoFileStep) {
  V102Rig rig;
  // A damaged echo leaves the key pending, so the second install is refused with a box.
  installWith(rig, SimPanel::Fault::BadCrc);
  rig.click("TeButton3");
  ASSERT_EQ(rig.errors.shown.size(), 1);
  const QString box = rig.errors.shown[0];
  // The check sets masterkey.dat aside before anything takes its name; a
  // rename or a removal bid by the box alone can lose a key a panel holds.
  EXPECT_TRUE(readmeSectionNamedIn(box).contains("masterkey.before-check.dat") &&
              !box.contains(QRegularExpression("переименуйте|удалите")))
      << box.toStdString();
}

TEST(V102KeyInstall, TheReadmesCheckOfAPendingKeyTellsWhetherThePanelHoldsIt) {
  const QString beforeCheck = "masterkey.before-check.dat";
  const struct {
    const char* what;
    std::function<void(V102Rig&)> install; // an install that left its key pending
    bool held;
    bool encryptorOn = false;
    int commandsLost = 0; // the check's coded commands lost on the line
  } cases[] = {
      {"its echo damaged: the panel took the key", [](V102Rig& rig) { installWith(rig, SimPanel::Fault::BadCrc); },
       true},
      {"the same with the encryptor on", [](V102Rig& rig) { installWith(rig, SimPanel::Fault::BadCrc); }, true, true},
      {"never heard: the panel holds no key", [](V102Rig& rig) { installWith(rig, SimPanel::Fault::Silent); },
       false},
      {"refused: the panel holds the key of masterkey.dat",
       [](V102Rig& rig) {
         installKey(rig);
         installWith(rig, SimPanel::Fault::None);
       },
       false},
      {"the same, the check's command lost once and the diagnostics telling of an earlier success",
       [](V102Rig& rig) {
         installKey(rig);
         installWith(rig, SimPanel::Fault::None);
         rig.sim.registers[reg::kDiagnostics] = 0;
       },
       false, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    V102Rig rig;
    c.install(rig);
    ASSERT_TRUE(rig.log().contains(kKeyMayBeHeld));
    rig.sim.encryptor.switchEncryptor(c.encryptorOn);
    int lost = c.commandsLost;
    // Drops the first commandsLost coded frames before the simulator sees them, as if they were
    // lost on the line.
    rig.port.onWritten = [&lost, panel = rig.port.onWritten](const QByteArray& frame) {
      if (frame.size() == 17 && lost > 0) {
        --lost;
        return;
      }
      panel(frame);
    };

    // Step 1: the key under test takes masterkey.dat's name.
    if (QFile::exists(keyFilePath(rig.keyDir))) {
      ASSERT_TRUE(QFile::rename(keyFilePath(rig.keyDir), keyFilePath(rig.keyDir, beforeCheck)));
    }
    // The pending key now takes masterkey.dat's name, so the check's coded commands are built from
    // it.
    ASSERT_TRUE(QFile::rename(keyFilePath(rig.keyDir, kPendingKeyFile), keyFilePath(rig.keyDir)));
    // At most five passes, and only NoAnswer leads to another one.
    int tries = 1;
    Verdict verdict;
    while ((verdict = checkPendingKey(rig)) == Verdict::NoAnswer && tries < 5) ++tries;
    EXPECT_EQ(verdict, c.held ? Verdict::Held : Verdict::NotHeld);
    EXPECT_EQ(tries, c.commandsLost + 1) << "a lost command gives no answer, never a wrong one";
    // The check sends the command that keeps the encryptor's present state, so the panel ends as
    // it began.
    EXPECT_EQ(rig.sim.encryptor.encryptorOn(), c.encryptorOn) << "the check leaves the encryptor as it was";

    // As the README says after each verdict; the panel is then served again.
    if (verdict == Verdict::NotHeld) {
      ASSERT_TRUE(QFile::remove(keyFilePath(rig.keyDir)));
      if (QFile::exists(keyFilePath(rig.keyDir, beforeCheck))) {
        ASSERT_TRUE(QFile::rename(keyFilePath(rig.keyDir, beforeCheck), keyFilePath(rig.keyDir)));
      } else {
        installWith(rig, SimPanel::Fault::None); // a panel without a key takes a new one
      }
    }
    // Whichever verdict came, the files left in place must let a coded disarm through.
    EXPECT_TRUE(codedDisarmTaken(rig)) << rig.log().join('\n').toStdString();
  }
}
