// Requests that wait for the line in the V.1.02 window, as the technician
// meets them with a slow panel: a click goes only to the panel it was made
// for (the port and address in use at the click), or the log says it was
// not sent; a status-tab command that waits keeps the address box out of
// reach; and each button has one request waiting at most, shown disabled.
#include "test_v102_keys.h"
#include "test_v102_rig.h"

#include "edition_v102/encryptor_page_v102.h"
#include "panelcrypt/panelcrypt_wire.h"

#include <QRandomGenerator>

#include <algorithm>

using namespace tavir;
using namespace tavir::test;
namespace pc = tavir::panelcrypt;

namespace {

QString notSent(const QString& name, bool port = false) {
  return "   : КОМАНДА НЕ ОТПРАВЛЕНА: " + name + (port ? " (ИЗМЕНЕН COM-ПОРТ)." : " (ИЗМЕНЕН АДРЕС ПРИБОРА).");
}

// The frames that went to address 12 or out of COM2.
QStringList elsewhere(V102Rig& rig) {
  QStringList out;
  for (int i = 0; i < rig.port.written.size(); ++i)
    if (static_cast<uint8_t>(rig.port.written[i][0]) == 12 || rig.port.writtenTo[i] == "COM2")
      out << rig.port.writtenTo[i] + ": " + hex(rig.port.written[i]);
  return out;
}

// The "ШИФРАТОР" button whose frame this is; empty for any other frame.
QString encryptorButtonOf(const QByteArray& f) {
  const auto function = static_cast<uint8_t>(f[1]);
  const auto op = static_cast<uint8_t>(f[pc::kOpAt]);
  if (function == pc::kWriteMultiple) return "TeButton3";
  if (function == pc::kReadHolding && f[3] == 0x18) return "TeButton5";
  if (function == pc::kReadHolding && f[3] == 0x0E) return "TeButton19";
  if (function != pc::kEncryptorFunction) return {};
  if (op == pc::kOpArm1) return "TeButton4";
  if (op == pc::kOpEncryptorOn) return "TeButton6";
  if (op == pc::kOpEncryptorOff) return "TeButton17";
  if (op == pc::kOpFactorySettings) return "TeButton18";
  return {};
}

} // namespace

TEST(V102WaitingRequests, AClickWaitingForTheLineGoesOnlyToThePanelItWasMadeFor) {
  const struct {
    const char* what;
    int tab; // where it is clicked
    std::function<void(V102Rig&)> click;
    QString name;      // as the log names it
    QByteArray frame;  // its frame to panel 247
    bool command;      // a status-tab command: the groups wait for it
  } waiters[] = {
      {"the key install", 2, [](V102Rig& r) { r.click("TeButton3"); }, "УСТАНОВКА КЛЮЧА ШИФРАТОРА", {}, false},
      {"a speed pick", 0, [](V102Rig& r) { r.pickPanelSpeed(5); }, "Скорость передачи 19200",
       SimPanel::request(247, 0x06, 2, 6), true},
      {"an arm of loop 2", 0, [](V102Rig& r) { r.click("TeButton10"); }, "ШЛ.2 ВКЛ.",
       withCrc(bytes({0xF7, 0x41, pc::kOpArm1 + 1, 0, 0, 0})), true},
  };
  for (const auto& w : waiters) {
    for (const bool port : {false, true}) {
      SCOPED_TRACE(std::string(w.what) + (port ? ", the port changed" : ", the address changed"));
      V102Rig rig(false);
      rig.ports.names = {"COM1", "COM2"};
      rig.form.FormCreate();
      rig.question.answer = false;
      rig.sim.replyDelayMs = 300;
      // Two requests of the "ШИФРАТОР" tab go first: an arm of loop 1, with
      // its 2 s wait, and the diagnostics read.
      rig.showTab(2);
      rig.click("TeButton4");
      rig.click("TeButton19");
      rig.showTab(w.tab);
      w.click(rig);
      ASSERT_EQ(rig.port.written.size(), 1);

      // The first has ended, the second is on its way: the technician moves
      // to another panel.
      rig.advanceUntil([&] { return rig.port.written.size() == 2; });
      EXPECT_EQ(rig.groupsEnabled(), !w.command) << "a status-tab command waits: the groups wait with it";
      const int changedAt = rig.port.written.size();
      if (port) {
        rig.pickPort("COM2");
      } else {
        rig.showTab(0);
        rig.typeAddress("12");
      }
      EXPECT_EQ(rig.groupsEnabled(), !w.command);
      rig.advance(5000);

      EXPECT_EQ(elsewhere(rig), QStringList()) << "nothing reached another panel";
      const bool moved = port || !w.command; // the address box was out of reach for a command
      EXPECT_EQ(rig.form.state().DeviceAddress, moved && !port ? 12 : 247);
      if (moved) {
        EXPECT_EQ(rig.port.written.size(), changedAt) << "the click was not sent";
        EXPECT_EQ(rig.log().last(), notSent(w.name, port));
        EXPECT_EQ(rig.form.interfaceGroup->TeSComboBox1->currentText(), "9600") << "no speed shown unwritten";
      } else {
        EXPECT_EQ(rig.wire().mid(changedAt), QStringList({hex(w.frame)})) << "it went to the panel it was made for";
      }
      EXPECT_TRUE(rig.groupsEnabled());
      EXPECT_TRUE(keyFileBytes(rig.keyDir).isEmpty()) << "no key kept for a panel that was given none";
      EXPECT_TRUE(keyFileBytes(rig.keyDir, kPendingKeyFile).isEmpty());
      EXPECT_FALSE(rig.sim.encryptor.decoderKey);
    }
  }
}

TEST(V102WaitingRequests, PollingHeldForACommandNotSentGoesOn) {
  V102Rig rig(false);
  rig.ports.names = {"COM1", "COM2"};
  rig.form.FormCreate();
  rig.sim.replyDelayMs = 100;
  rig.startPolling();
  rig.advance(20);
  rig.click("TeButton10"); // ВКЛ. of loop 2, behind the poll on its way
  rig.pickPort("COM2");
  const long long polled = rig.finishExchange();
  rig.advanceUntil([&] { return rig.port.written.size() == 2; });

  EXPECT_EQ(rig.port.writtenAtMs.value(1), polled + 50 + 400) << "the next poll, as after the command's reply";
  EXPECT_EQ(rig.wire(), QStringList(2, hex(SimPanel::request(247, 0x03, 0, 14)))) << "and no arm";
  EXPECT_EQ(rig.log().value(0), notSent("ШЛ.2 ВКЛ.", true)) << "shown over the poll that follows";
  EXPECT_EQ(rig.statusButton(), "СТОП");
  EXPECT_TRUE(rig.groupsEnabled());
}

TEST(V102WaitingRequests, ACodedDisarmEndsWhenAnotherPanelIsChosenBetweenItsSteps) {
  V102Rig rig;
  rig.sim.registers[reg::kLoopState1 + 3] = 132; // loop 4 armed
  rig.click("TeCheckBox1");                       // "ОТКЛЮЧЕНИЕ  КОДОМ"
  rig.click("TeButton16");                        // its "ОТКЛ."
  rig.advanceUntil([&] { return rig.port.written.size() == 1; });
  rig.finishExchange(); // the session key of panel 247 has come: its coded frame follows 200 ms later
  ASSERT_TRUE(rig.groupsEnabled());
  rig.typeAddress("12");
  rig.advance(3000);

  EXPECT_EQ(rig.wire(), QStringList({hex(SimPanel::request(247, 0x03, 0x18, 4))})) << "the session key request alone";
  EXPECT_EQ(elsewhere(rig), QStringList());
  EXPECT_EQ(rig.log().last(), notSent("ШЛ.4 ОТКЛ."));
  EXPECT_TRUE(rig.groupsEnabled());

  // Back at 247, the next exchange keeps the line in sight; the one after
  // shows itself alone.
  rig.typeAddress("247");
  for (const QStringList& before : {QStringList({notSent("ШЛ.4 ОТКЛ.")}), QStringList()}) {
    rig.click("TeButton11"); // СТАТУС
    rig.finishExchange();
    EXPECT_EQ(rig.log().mid(0, rig.log().size() - 2), before);
    EXPECT_TRUE(rig.log().value(before.size()).startsWith("TX : F7 03 00 00 00 0E"));
  }
}

TEST(V102WaitingRequests, ManyPressesOfTheEncryptorButtonsNeverQueueTwoRequestsOfOneButton) {
  V102Rig rig;
  putKeyFile(rig.keyDir, QByteArray(16, '\x05')); // the coded commands have a key to read
  rig.sim.replyDelayMs = 300;
  rig.showTab(2);
  const QList<QPushButton*>& buttons = rig.form.encryptorPage->buttons;
  QList<int> presses; // each button 30 times, in a fixed random order
  for (int i = 0; i < 30 * buttons.size(); ++i) presses << i % buttons.size();
  QRandomGenerator random(4);
  std::shuffle(presses.begin(), presses.end(), random);
  for (int b : presses) {
    buttons[b]->click();
    rig.advance(random.bounded(40));
  }

  // What waits now shows: its button is disabled. Then another tab is shown.
  QStringList shownWaiting;
  for (QPushButton* b : buttons)
    if (!b->isEnabled()) shownWaiting << b->objectName();
  const int pressed = rig.port.written.size();
  rig.showTab(1);
  rig.advance(30000);

  QStringList after; // whose frames went out once the presses had ended
  for (const QByteArray& f : rig.port.written.mid(pressed)) after << encryptorButtonOf(f);
  for (QPushButton* b : buttons) {
    const QString name = b->objectName();
    EXPECT_LE(after.count(name), 1) << name.toStdString() << " had more than one request waiting";
    if (after.contains(name)) {
      EXPECT_TRUE(shownWaiting.contains(name)) << name.toStdString() << " waited unseen";
    }
  }
  const int tabRead = rig.wire().mid(pressed).indexOf(hex(SimPanel::request(247, 0x03, 12, 1)));
  EXPECT_NE(tabRead, -1);
  EXPECT_LE(tabRead, buttons.size()) << "the tab's own read waits behind one request a button at most";
  for (QPushButton* b : buttons) EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
}
