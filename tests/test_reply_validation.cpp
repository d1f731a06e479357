// A reply is taken only when it answers the request on the line; a request
// that cannot go out ends the sequence it belongs to; the search never probes
// past 247. Driven through the window's own controls, with the panel's
// replies spoilt on purpose.
#include "common/texts.h"
#include "test_window_rig.h"
#include "common/register_map.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QProgressBar>
#include <QSpinBox>
#include <QTableWidget>

#include <optional>

using namespace tavir;
using namespace tavir::test;

namespace {

const QString kOk = QStringLiteral("   : ОК.");
const QString kError = QStringLiteral("   : ОШИБКА.");

enum class Spoil { OtherAddress, OtherFunction, Short, Long, OtherValue, OtherRegister };

// The reply a sound panel would give to request, spoilt one way.
QByteArray spoiltReply(const QByteArray& request, const SimPanel& panel, Spoil spoil) {
  const auto u = [&](int i) { return static_cast<uint8_t>(request[i]); };
  const uint8_t address = u(0);
  const uint8_t function = u(1);
  const uint16_t first = static_cast<uint16_t>(u(2) << 8 | u(3));
  const uint16_t second = static_cast<uint16_t>(u(4) << 8 | u(5));
  QByteArray body;
  if (function == 0x03) {
    body = readReply(address, std::vector<uint16_t>(panel.registers.begin() + first,
                                                    panel.registers.begin() + first + second));
  } else {
    body = request;
  }
  body.chop(2); // CRC comes back at the end
  switch (spoil) {
  case Spoil::OtherAddress:
    body[0] = static_cast<char>(address + 1);
    break;
  case Spoil::OtherFunction:
    // A write echo answering a read, a read reply answering a write.
    body = function == 0x03 ? bytes({address, 0x06, 0x00, 0x62, 0x5A, 0xA5}) : bytes({address, 0x03, 0x02, 0x00, 0x08});
    break;
  case Spoil::Short:
    // The byte count promises more than the frame holds.
    body = function == 0x03 ? bytes({address, 0x03, 2 * second, 0x00, 0x08}) : body.left(5);
    break;
  case Spoil::Long:
    // More bytes than the byte count says.
    body[2] = static_cast<char>(2 * second - 2);
    break;
  case Spoil::OtherValue:
    if (function == 0x06) body[5] = static_cast<char>(body[5] ^ 0x01);
    break;
  case Spoil::OtherRegister:
    if (function == 0x06) body[3] = static_cast<char>(body[3] ^ 0x01);
    break;
  }
  return withCrc(body);
}

struct ValidationRig : WindowRig {
  ValidationRig() {
    bridge.lineTimeMs = 2;
    auto toPanel = port.onWritten;
    port.onWritten = [this, toPanel](const QByteArray& frame) {
      if (!spoil) return toPanel(frame);
      const QByteArray reply = spoiltReply(frame, sim, *spoil);
      spoil.reset(); // one exchange only: the next command meets a sound panel
      clock.callAfter(5, [this, reply] { port.deliver(reply); });
    };
  }
  QStringList grid(const char* name) {
    QStringList cells;
    auto* g = find<QTableWidget>(name);
    for (int r = 0; r < g->rowCount(); ++r) cells << g->item(r, 2)->text();
    return cells;
  }
  std::optional<Spoil> spoil;
};

} // namespace

TEST(ReplyValidation, WrongRepliesAreRefusedForEveryRequestKind) {
  struct Request {
    const char* what;
    int page;
    std::function<void(ValidationRig&)> send;
    QList<Spoil> spoils;
  };
  const QList<Spoil> reads = {Spoil::OtherAddress, Spoil::OtherFunction, Spoil::Short, Spoil::Long};
  // A longer echo cannot be told from a bad CRC: the port reads 8 bytes of it.
  const QList<Spoil> writes = {Spoil::OtherAddress, Spoil::OtherFunction, Spoil::Short, Spoil::OtherValue,
                               Spoil::OtherRegister};
  const Request requests[] = {
      {"status read", 0, [](ValidationRig& r) { r.click("BUTT_A1"); }, reads},
      {"parameter block read", 1, [](ValidationRig& r) { r.click("BUTT_A2"); }, reads},
      {"address write", 0,
       [](ValidationRig& r) {
         r.find<QSpinBox>("TeSpinEdit2")->setValue(12);
         r.click("BUTT_B1");
       },
       writes},
      {"line-speed write", 0, [](ValidationRig& r) { emit r.find<QComboBox>("TeSComboBox1")->activated(5); },
       writes},
      {"plain command", 0, [](ValidationRig& r) { r.click("BUTT_X1A"); }, writes},
  };
  for (const auto& request : requests) {
    for (Spoil spoil : request.spoils) {
      SCOPED_TRACE(std::string(request.what) + ", spoil " + std::to_string(static_cast<int>(spoil)));
      ValidationRig rig;
      rig.form.TePageControl1->setCurrentIndex(request.page);
      rig.settle();
      rig.click("BUTT_A1"); // the grids show what the panel holds
      rig.settle();
      const QStringList gridA = rig.grid("StatusGrid_A");
      const QStringList gridB = rig.grid("StatusGrid_B");
      rig.sim.registers[reg::kLoopState1] = 0x83; // a reply decoded by mistake would show this

      rig.spoil = spoil;
      request.send(rig);
      rig.settle();

      EXPECT_FALSE(rig.log().contains(kOk));
      EXPECT_EQ(rig.log().last(), kError);
      EXPECT_EQ(rig.form.log().color(), LogColor::Blue);
      EXPECT_EQ(rig.form.state().DeviceAddress, 247);
      EXPECT_EQ(rig.form.state().BaudCode, 3);
      EXPECT_EQ(rig.port.baudRate(), 9600);
      EXPECT_EQ(rig.find<QSpinBox>("TeSpinEdit1")->value(), 247);
      EXPECT_EQ(rig.statusPanel(2), "DEVICE : A = 247; Baud = 9600");
      EXPECT_TRUE(rig.question.asked.isEmpty());
      EXPECT_EQ(rig.grid("StatusGrid_A"), gridA);
      EXPECT_EQ(rig.grid("StatusGrid_B"), gridB);
      EXPECT_EQ(rig.form.state().ParamsLoading, 0);

      // The next command meets a sound panel and works.
      rig.form.TePageControl1->setCurrentIndex(0);
      rig.settle();
      rig.click("BUTT_A1");
      rig.settle();
      EXPECT_EQ(rig.log().last(), kOk);
      EXPECT_NE(rig.grid("StatusGrid_A"), gridA);
    }
  }
}

TEST(ReplyValidation, AWriteEchoAnsweringAStatusReadIsNoFactoryReset) {
  ValidationRig rig;
  rig.form.ComPort1().setBaudRate(19200);
  rig.click("BR_19200");
  rig.form.state().DeviceAddress = 12;
  rig.sim.setAddress(12);
  rig.spoil = Spoil::OtherFunction; // F7 06 00 62 5A A5: the reset word's echo
  rig.click("BUTT_A1");
  rig.settle();
  EXPECT_EQ(rig.form.state().DeviceAddress, 12);
  EXPECT_EQ(rig.port.baudRate(), 19200);
  EXPECT_EQ(rig.statusPanel(1), "BaudRate = 19200");
  EXPECT_EQ(rig.log().last(), kError);
}

TEST(ReplyValidation, ARefusedReplyEndsASequenceButPollingGoesOn) {
  {
    ValidationRig rig;
    rig.find<QCheckBox>("CB_X0")->setChecked(true);
    rig.click("BUTT_A1");
    rig.spoil = Spoil::OtherAddress;
    rig.advance(21); // the first poll is on the line
    rig.finishExchange();
    EXPECT_EQ(rig.log().last(), kError);
    EXPECT_EQ(rig.form.state().LinkMode, lmCyclicStatus);
    rig.advance(600);
    rig.finishExchange();
    EXPECT_EQ(rig.log().last(), kOk); // the next poll, 500 ms later
  }
  {
    ValidationRig rig;
    rig.form.TePageControl1->setCurrentIndex(1);
    rig.settle();
    rig.spoil = Spoil::OtherValue; // the unlock word's echo
    rig.click("BUTT_A3");
    rig.settle();
    rig.advance(3000);
    EXPECT_EQ(rig.wire().size(), 2); // the block read and the unlock write; no reset word
    EXPECT_EQ(rig.log().last(), kError);
  }
}

TEST(ReplyValidation, ARequestThatCannotGoOutEndsItsSequence) {
  struct Case {
    const char* what;
    int page;
    std::function<void(ValidationRig&)> start;
  } cases[] = {
      {"polling", 0,
       [](ValidationRig& r) {
         r.find<QCheckBox>("CB_X0")->setChecked(true);
         r.click("BUTT_A1");
       }},
      {"search", 0, [](ValidationRig& r) { r.click("CustomItem5"); }},
      {"factory reset", 1, [](ValidationRig& r) { r.click("BUTT_A3"); }},
      {"device type", 1, [](ValidationRig& r) { r.click("RB_D1"); }},
      {"latch", 1, [](ValidationRig& r) { r.click("CB_A1"); }},
  };
  for (const auto& c : cases) {
    for (bool failWrite : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (failWrite ? ", write fails" : ", open fails"));
      ValidationRig rig;
      rig.form.TePageControl1->setCurrentIndex(c.page);
      rig.settle();
      const int before = rig.wire().size();
      rig.port.setPortName("COM7");
      (failWrite ? rig.port.failWrite : rig.port.failOpen) = true;
      c.start(rig);
      rig.advance(100);

      EXPECT_EQ(rig.form.state().LinkMode, lmIdle);
      EXPECT_EQ(rig.log().last(), "   : ОШИБКА ОТКРЫТИЯ ПОРТА COM7");
      EXPECT_NE(rig.find<QPushButton>("BUTT_A1")->text(), text::kRequestButtonStop);
      EXPECT_TRUE(rig.find<QCheckBox>("CB_X0")->isEnabled());
      EXPECT_EQ(rig.form.CustomItem5->text(), "Start");
      EXPECT_TRUE(rig.form.CustomItem5->isEnabled());
      EXPECT_TRUE(rig.find<QProgressBar>("TeProgressBar1")->isHidden());
      EXPECT_EQ(rig.form.state().DeviceAddress, 247);
      EXPECT_EQ(rig.form.state().ParamsLoading, 0);

      // The technician picks a working port and asks for the status: only
      // that goes out, and nothing of the ended sequence follows it.
      rig.port.failOpen = rig.port.failWrite = false;
      rig.form.TePageControl1->setCurrentIndex(0);
      rig.find<QCheckBox>("CB_X0")->setChecked(false);
      rig.click("BUTT_A1");
      rig.settle();
      rig.advance(3000);
      EXPECT_EQ(rig.wire().mid(before),
                QStringList({hex(SimPanel::request(247, 0x03, reg::kStatusBlock.first, reg::kStatusBlock.count))}));
      EXPECT_EQ(rig.log().last(), kOk);
    }
  }
}

TEST(ReplyValidation, SearchEndsAt247WhenEveryAddressAnswersWithAnotherType) {
  ValidationRig rig;
  rig.sim.answerAnyAddress = true;
  rig.sim.registers[reg::kDeviceType] = 7;
  rig.click("CustomItem5");
  rig.settle();
  rig.advance(3000);
  ASSERT_EQ(rig.wire().size(), 247);
  EXPECT_EQ(rig.wire().last(), hex(SimPanel::request(247, 0x03, 0, 1)));
  EXPECT_EQ(rig.log().last(), "   : ПРИБОР <ТАВИР-4И> НЕ ОБНАРУЖЕН...");
  EXPECT_EQ(rig.form.CustomItem5->text(), "Start");
  EXPECT_EQ(rig.find<QSpinBox>("TeSpinEdit1")->value(), 247);
  EXPECT_FALSE(rig.port.isOpen());
}

TEST(ReplyValidation, TheReplyWaitCountsFromTheFrameHandedOver) {
  struct Case {
    const char* what;
    std::function<void(LinkRig&)> send;
    int waitMs;
  } cases[] = {
      {"write at 9600", [](LinkRig& r) { r.link.SendWriteRegister(16, 1); }, 500},
      {"read at 1200", [](LinkRig& r) { r.state.BaudCode = 0; r.link.SendReadRegisters(0, 15); }, 3000},
      {"search probe", [](LinkRig& r) { r.state.LinkMode = lmSearch; r.link.SendReadRegisters(0, 1); }, 150},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LinkRig rig;
    rig.clock.advance(37);
    c.send(rig);
    ASSERT_EQ(rig.port.writtenAtMs.size(), 1);
    const long long handedOver = rig.port.writtenAtMs[0];
    rig.clock.advanceUntil([&] { return !rig.link.Timer_Rx().enabled(); }, 10000);
    EXPECT_EQ(rig.clock.nowMs() - handedOver, c.waitMs);
  }
}
