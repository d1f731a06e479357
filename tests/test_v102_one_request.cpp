// One request on the line at a time, in the V.1.02 window: whatever the
// technician does while a reply is on its way (shows a tab again, clicks an
// option, gives a command behind a poll, presses the key install again), no
// frame is written over that reply, each reply is judged on what came after
// its own request, and a command given is carried out.
#include "test_v102_keys.h"
#include "test_v102_rig.h"

#include "common/register_map.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTextBlock>

using namespace tavir;
using namespace tavir::test;

namespace {

const QString kStatusRead = hex(SimPanel::request(247, 0x03, 0, 14));
const QString kLoopTypesRead = hex(SimPanel::request(247, 0x03, 12, 1));
const QString kBlockRead = hex(SimPanel::request(247, 0x03, 28, 35));

QString write(uint16_t reg, uint16_t value) { return hex(SimPanel::request(247, 0x06, reg, value)); }
QString radio(int n) { return QStringLiteral("Frame21.TeRadioButton%1").arg(n); }
QString box(int n) { return QStringLiteral("Frame21.TeCheckBox%1").arg(n); }

// Watches the line and the log for the whole of a test: every frame written
// while a reply was still awaited, and every failure line the log ever showed
// (the log itself keeps the last exchange only).
struct LineWatch {
  explicit LineWatch(V102Rig& rig) {
    auto panel = rig.port.onWritten; // the simulated panel hears the frame after this
    rig.port.onWritten = [this, &rig, panel](const QByteArray& frame) {
      if (rig.awaiting()) overAReply << QStringLiteral("%1 at %2 ms").arg(hex(frame)).arg(rig.clock.nowMs());
      if (panel) panel(frame);
    };
    QPlainTextEdit* memo = rig.form.TeMemo1;
    QObject::connect(memo, &QPlainTextEdit::textChanged, [this, memo] {
      const QString line = memo->document()->lastBlock().text();
      if (line == "   : CRC ERROR." || line == "   : TIME OUT." || line == "   : НЕВЕРНАЯ ДЛИНА ОТВЕТА.")
        failures << line;
    });
  }
  QStringList overAReply;
  QStringList failures;
};

QAbstractButton* frameControl(V102Rig& rig, const QString& name) {
  return rig.form.Frame21->findChild<QAbstractButton*>(name);
}

// The first option of a register that the frame does not show checked: a
// click on it must be written.
QString uncheckedOption(V102Rig& rig) {
  for (int n : {1, 2, 3})
    if (!frameControl(rig, radio(n))->isChecked()) return radio(n);
  return {};
}

} // namespace

TEST(V102OneRequestAtATime, TheProgrammingTabShownAgainReadsOnceAndNeverOverAReply) {
  // The panel takes its time over every request; the tab is left and shown
  // again at each stage of its first visit's reads.
  const struct {
    const char* what;
    long long leftAt, backAt; // ms after the first visit began
  } cases[] = {
      {"before the loop types' reply", 100, 120},
      {"between the loop types' reply and the block read", 420, 440},
      {"while the block read is on its way", 700, 720},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    V102Rig rig;
    LineWatch watch(rig);
    rig.sim.replyDelayMs = 190;
    rig.showTab(1);
    rig.advance(c.leftAt);
    rig.showTab(2);
    rig.advance(c.backAt - c.leftAt);
    const int before = rig.port.written.size();
    rig.showTab(1);

    // Whatever was on its way ends first; then this visit's own two reads,
    // each once the reply before it has ended.
    rig.advanceUntil([&] { return rig.port.written.size() > before && rig.wire().last() == kLoopTypesRead; });
    const long long typesSent = rig.port.writtenAtMs.last();
    const long long typed = rig.finishExchange();
    rig.advanceUntil([&] { return rig.awaiting(); });
    EXPECT_EQ(rig.sentAt(kBlockRead).last(), typed + 150);
    rig.finishExchange();
    rig.advance(3000);
    EXPECT_EQ(rig.wire().mid(rig.port.writtenAtMs.indexOf(typesSent)), QStringList({kLoopTypesRead, kBlockRead}))
        << "the visit reads the loop types and then the block, once: " << rig.wire().join(" | ").toStdString();
    EXPECT_EQ(watch.overAReply, QStringList());
    EXPECT_EQ(watch.failures, QStringList());
    EXPECT_EQ(rig.form.state().ParamsLoading, 0);

    // After it, an option click writes.
    const QString option = uncheckedOption(rig);
    rig.click(option);
    EXPECT_EQ(rig.wire().last(), write(28, static_cast<uint16_t>(option.right(1).toInt() - 1)));
  }
}

TEST(V102OneRequestAtATime, RapidTabSwitchingWithASlowPanelWritesNothingOverAReply) {
  V102Rig rig;
  LineWatch watch(rig);
  rig.sim.replyDelayMs = 190;
  rig.sim.registers[reg::kLoopSwitches] = 0x0005;
  QRandomGenerator random(25); // fixed: a failure can be replayed
  rig.startPolling();
  // Two minutes of a technician who switches tabs and clicks whatever the
  // tab shown offers, sometimes faster than the panel answers.
  const QStringList status = {"TeButton2", "TeButton7", "TeButton10"};
  const QStringList encryptor = {"TeButton19", "TeButton5", "TeButton4"};
  int clicks = 0;
  while (rig.clock.nowMs() < 2 * 60 * 1000) {
    rig.advance(random.bounded(10, 450));
    const int tab = rig.form.TePageControl1->currentIndex();
    switch (random.bounded(5)) {
    case 0:
    case 1:
      rig.showTab(random.bounded(4));
      break;
    case 2:
    case 3:
      if (tab == 0) rig.click(status[random.bounded(status.size())]);
      if (tab == 1) rig.click(random.bounded(8) == 0 ? QStringLiteral("Frame21.TeButton1")
                              : random.bounded(3) == 0 ? box(random.bounded(1, 10))
                                                        : radio(random.bounded(1, 79)));
      if (tab == 2) rig.click(encryptor[random.bounded(encryptor.size())]);
      ++clicks;
      break;
    default:
      break; // the technician only looks
    }
  }
  rig.showTab(1);
  rig.advance(5000);

  EXPECT_GT(clicks, 150);
  EXPECT_GT(rig.port.written.size(), 100) << "the clicks and the tabs reached the line";
  EXPECT_EQ(watch.overAReply, QStringList());
  EXPECT_EQ(watch.failures, QStringList());
  EXPECT_EQ(rig.form.state().ErrorCount, 0) << "nor a failure counted while polling";
  EXPECT_EQ(rig.form.Frame21->LoopTypes[0]->text(), "ОХР.");
  EXPECT_EQ(rig.form.state().ParamsLoading, 0);
  const QString option = uncheckedOption(rig);
  rig.click(option);
  EXPECT_EQ(rig.wire().last(), write(28, static_cast<uint16_t>(option.right(1).toInt() - 1)))
      << "after it, an option click writes";
  rig.finishExchange();
  rig.showTab(0);
  rig.advance(1000);
  EXPECT_EQ(rig.wire().last(), kStatusRead) << "and polling goes on on the status tab";
}

TEST(V102OneRequestAtATime, ACommandParkedBehindAPollIsCarriedOutWhenAnotherTabIsShownBeforeThatReply) {
  // The one rule for every command of the status tab that waits for a poll
  // reply: it goes once that reply has ended, whatever tab is shown by then;
  // polling waits for the status tab.
  const struct {
    const char* what;
    std::function<void(V102Rig&)> give;
    QByteArray frame;
    QStringList replyLog;                   // the log once the command's reply has been handled
    std::function<void(V102Rig&)> shows;    // what the controls show after it
    uint8_t address;                        // where the tab's own reads then go
  } commands[] = {
      {"ВКЛ. of loop 2", [](V102Rig& r) { r.click("TeButton10"); }, withCrc(bytes({0xF7, 0x41, 12, 0, 0, 0})),
       {"RX : " + hex(withCrc(bytes({0xF7, 0x41, 12}))) + " "},
       [](V102Rig& r) { EXPECT_EQ(r.sim.registers[reg::kLoopState1 + 1], 132) << "the panel armed the loop"; },
       247},
      {"ДИАГНОСТИКА", [](V102Rig& r) { r.click("TeButton2"); }, SimPanel::request(247, 0x03, 14, 1),
       {"RX : " + hex(readReply(247, {0})) + " ", "   : ДИАГНОСТИЧЕСКОЕ СООБЩЕНИЕ ОТСУТСВУЕТ."},
       [](V102Rig&) {}, 247},
      {"a line-speed pick", [](V102Rig& r) { r.pickPanelSpeed(5); }, SimPanel::request(247, 0x06, 2, 6),
       {"RX : " + hex(SimPanel::request(247, 0x06, 2, 6)) + " "},
       [](V102Rig& r) {
         EXPECT_EQ(r.form.interfaceGroup->TeSComboBox1->currentText(), "19200");
         EXPECT_EQ(r.form.state().BaudCode, 5) << "the speed the list shows is the panel's";
         EXPECT_EQ(r.statusPanel(2), "DEVICE : А = 247; Baud = 19200");
         EXPECT_EQ(r.question.asked, QStringList({"Сменить скорость обмена COM-порта ПК?"}));
       },
       247},
      {"an address write", [](V102Rig& r) {
         r.form.interfaceGroup->TeSpinEdit2->setValue(12);
         r.click("TeButton1");
       },
       SimPanel::request(247, 0x06, 1, 12), {"RX : " + hex(SimPanel::request(247, 0x06, 1, 12)) + " "},
       [](V102Rig& r) {
         EXPECT_EQ(r.form.interfaceGroup->TeLabel2->text(), "Адрес прибора - 12");
         EXPECT_EQ(r.form.interfaceGroup->TeSpinEdit1->value(), 12);
         EXPECT_EQ(r.form.state().DeviceAddress, 12);
       },
       12},
  };
  for (const auto& c : commands) {
    for (const int tab : {1, 2, 3}) { // ПРОГРАММИРОВАНИЕ, ШИФРАТОР, КАЛИБРОВКА ШЛЕЙФОВ
      SCOPED_TRACE(std::string(c.what) + ", tab " + std::to_string(tab));
      V102Rig rig;
      LineWatch watch(rig);
      rig.question.answer = false;
      rig.sim.replyDelayMs = 100;
      rig.sim.registers[reg::kLoopState1 + 1] = 3;
      rig.startPolling();
      rig.advance(20);
      c.give(rig); // a poll reply is on its way: the command waits for it
      EXPECT_EQ(rig.port.written.size(), 1);
      EXPECT_FALSE(rig.groupsEnabled());
      rig.advance(20);
      rig.showTab(tab);

      const long long polled = rig.finishExchange();
      rig.advanceUntil([&] { return rig.port.written.size() > 1; });
      EXPECT_EQ(rig.wire().value(1), hex(c.frame)) << "the command goes";
      EXPECT_EQ(rig.port.writtenAtMs.value(1), polled + 50);
      EXPECT_FALSE(rig.groupsEnabled()) << "until its transaction ends";
      rig.finishExchange();
      EXPECT_EQ(rig.log(), QStringList({"TX : " + hex(c.frame) + " "}) + c.replyLog);
      EXPECT_TRUE(rig.groupsEnabled());
      c.shows(rig);

      rig.advance(3000);
      const QStringList after = rig.wire().mid(2);
      const auto read = [&](uint16_t first, uint16_t count) { return hex(SimPanel::request(c.address, 3, first, count)); };
      EXPECT_EQ(after, tab == 1 ? QStringList({read(12, 1), read(28, 35)}) : QStringList())
          << "the tab's own reads follow, and no poll off the status tab";
      EXPECT_EQ(watch.overAReply, QStringList());
      EXPECT_EQ(watch.failures, QStringList());
      EXPECT_EQ(rig.statusButton(), "СТОП");

      rig.showTab(0);
      const long long back = rig.clock.nowMs();
      rig.advance(400);
      EXPECT_EQ(rig.port.writtenAtMs.last(), back + 400);
      EXPECT_EQ(rig.wire().last(), read(0, 14)) << "polling resumes on the status tab";
    }
  }
}

TEST(V102OneRequestAtATime, EarlyBytesBeforeASecondInstallConfirmNothing) {
  V102Rig rig;
  LineWatch watch(rig);
  rig.showTab(2);
  rig.click("TeButton3");
  rig.finishExchange();
  const QByteArray held = keyFileBytes(rig.keyDir);
  ASSERT_TRUE(rig.sim.encryptor.decoderKey);
  ASSERT_EQ(held, bytesOf(*rig.sim.encryptor.decoderKey));

  // A duplicate of that install's echo comes in while a later status read is
  // awaited; the install pressed again then is never answered.
  rig.showTab(0);
  rig.sim.fault = SimPanel::Fault::Silent;
  rig.click("TeButton11");
  rig.clock.callAfter(5, [&rig] { rig.port.deliver(withCrc(bytes({0xF7, 0x10, 0x00, 0x14, 0x00, 0x08}))); });
  rig.advance(50);
  rig.showTab(2);
  rig.click("TeButton3");
  rig.advance(5000);

  ASSERT_EQ(rig.port.written.size(), 3);
  EXPECT_EQ(rig.port.written[2].size(), 25);
  EXPECT_EQ(watch.overAReply, QStringList()) << "the install followed the status read";
  EXPECT_EQ(rig.log().mid(1), QStringList({"RX :", "   : TIME OUT.", kKeyMayBeHeld})) << "nothing confirmed";
  EXPECT_EQ(keyFileBytes(rig.keyDir), held) << "the key the panel holds stays in masterkey.dat";
  EXPECT_EQ(bytesOf(*rig.sim.encryptor.decoderKey), held);
  const QByteArray pending = keyFileBytes(rig.keyDir, kPendingKeyFile);
  EXPECT_EQ(pending.size(), 16) << "the second key stays pending";
  EXPECT_NE(pending, held);
}
