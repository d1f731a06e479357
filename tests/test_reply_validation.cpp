// A reply is taken only when it answers the request on the line; a request
// that cannot go out ends the sequence it belongs to; the search never probes
// past 247. Driven through the window's own controls, with the panel's
// replies spoilt on purpose.
#include "common/texts.h"
#include "edition_v103/edition_v103.h"
#include "test_window_rig.h"
#include "common/register_map.h"

#include <QCheckBox>
#include <QLabel>
#include <QScrollBar>
#include <QTabWidget>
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

// ---------------------------------------------------------------------------
// Every decoder of the two V1.03 editions against replies of every byte count
// around the registers it reads

namespace {

enum class Taken { Decoded, BadLength, Refused };

// What the pages show, control by control: a decoder that took a reply it
// should not have would change some of it.
QStringList pagesShown(TForm1& form) {
  QStringList shown;
  for (QWidget* w : form.TePageControl1->findChildren<QWidget*>()) {
    const QString n = w->objectName();
    if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable())
      shown << n + (b->isChecked() ? " on" : " off");
    else if (auto* bar = qobject_cast<QScrollBar*>(w))
      shown << n + " " + QString::number(bar->value());
    else if (auto* spin = qobject_cast<QSpinBox*>(w))
      shown << n + " " + spin->text();
    else if (auto* label = qobject_cast<QLabel*>(w))
      shown << n + " " + label->text();
    else if (auto* grid = qobject_cast<QTableWidget*>(w))
      for (int r = 0; r < grid->rowCount(); ++r) shown << n + " " + grid->item(r, 2)->text();
  }
  return shown;
}

// The window of one edition whose panel answers one chosen read with a reply
// of a chosen byte count, its data bytes the panel's registers from the
// first one asked.
struct ByteCountRig : WindowRig {
  explicit ByteCountRig(const EditionSetup& edition) : WindowRig(true, edition) {
    auto toPanel = port.onWritten;
    port.onWritten = [this, toPanel](const QByteArray& frame) {
      if (!armed || frame != target) return toPanel(frame);
      armed = false;
      shownBefore = pagesShown(form);
      const auto u = [&](int i) { return static_cast<uint8_t>(frame[i]); };
      const int first = u(2) << 8 | u(3);
      QByteArray reply = bytes({u(0), 0x03, byteCount});
      for (int i = 0; i < byteCount; ++i) {
        const uint16_t r = sim.registers[first + i / 2];
        reply.append(static_cast<char>(i % 2 == 0 ? r >> 8 : r & 0xFF));
      }
      clock.callAfter(5, [this, reply = withCrc(reply)] {
        port.deliver(reply);
        delivered = true;
      });
    };
  }
  // The log as that exchange left it.
  QStringList logOfTheExchange() {
    advanceUntil([this] { return delivered && !form.link().Timer_Rx().enabled(); });
    return log();
  }

  QByteArray target;
  int byteCount = 0;
  bool armed = false;
  bool delivered = false;
  QStringList shownBefore;
};

} // namespace

TEST(ReplyValidation, EveryDecoderReadsOnlyTheRegistersTheReplyCarries) {
  using Action = std::function<void(ByteCountRig&)>;
  const auto click = [](const char* name) { return Action([name](ByteCountRig& r) { r.click(name); }); };
  const auto showPage = [](int page) {
    return Action([page](ByteCountRig& r) { r.form.TePageControl1->setCurrentIndex(page); });
  };
  struct Kind {
    const char* what;
    EditionSetup (*edition)();
    int page; // shown and read before the panel's registers change
    Action request;
    QByteArray read;
    bool fillsControls; // the others (resistance, probe, matrix value) show only in their log lines
    std::vector<std::pair<int, Taken>> byteCounts;
  };
  const auto read = [](int first, int count, uint8_t address = 247) {
    return SimPanel::request(address, 0x03, first, count);
  };
  using T = Taken;
  const std::vector<std::pair<int, Taken>> oneRegister = {{0, T::Refused}, {1, T::Refused}, {2, T::Decoded}};
  const std::vector<std::pair<int, Taken>> status = {
      {0, T::Refused}, {2, T::BadLength}, {28, T::BadLength}, {29, T::BadLength}, {30, T::Decoded}};
  const std::vector<std::pair<int, Taken>> parameters = {{2, T::BadLength}, {136, T::BadLength}, {137, T::BadLength},
                                                        {138, T::Decoded}};
  std::vector<Kind> kinds;
  for (auto edition : {&editionV10301, &editionV103}) {
    const bool v103 = edition == &editionV103;
    auto add = [&](Kind k) {
      k.edition = edition;
      kinds.push_back(std::move(k));
    };
    add({"status", {}, 0, click("BUTT_A1"), read(0, 15), true, status});
    add({"parameter block", {}, 1, click("BUTT_A2"), read(0, 69), true, parameters});
    add({"setpoint", {}, 2, click("BUTT_K6"), read(83, 1), true, oneRegister});
    add({"loop reading", {}, 2, click("BUTT_K1"), read(101, 1), true, oneRegister});
    add({"supply reading", {}, 2, click("BUTT_K5"), read(105, 1), true, oneRegister});
    add({"loop resistance", {}, 2, click("BUTT_K1"), read(0, 1), false, oneRegister});
    // With the longest probe wait: a short reply completes only once the line
    // has been silent for 150 ms, after the shorter waits have run out.
    add({"search probe", {}, 0,
         [](ByteCountRig& r) {
           r.click("CustomItem12");
           r.click("CustomItem5");
         },
         read(0, 1, 1), false, oneRegister});
    if (v103) {
      add({"delays", {}, 0, showPage(2), read(40, 4), true,
           {{0, T::Refused}, {2, T::BadLength}, {6, T::BadLength}, {7, T::BadLength}, {8, T::Decoded}}});
    } else {
      add({"special block", {}, 0, showPage(2), read(0, 74), true,
           {{2, T::BadLength}, {144, T::BadLength}, {145, T::BadLength}, {146, T::Decoded}, {147, T::Decoded},
            {148, T::Decoded}}});
      add({"matrix value", {}, 2, click("CB_E0"), read(71, 1), false, oneRegister});
    }
  }

  for (const Kind& k : kinds) {
    for (const auto& [byteCount, taken] : k.byteCounts) {
      SCOPED_TRACE(QStringLiteral("%1 (%2), byte count %3")
                       .arg(k.what, k.edition == &editionV103 ? "V1.03" : "V1.03-01")
                       .arg(byteCount)
                       .toStdString());
      ByteCountRig rig(k.edition());
      rig.sim.setAddress(static_cast<uint8_t>(k.read[0])); // 1 for the search to find the panel at once
      rig.form.TePageControl1->setCurrentIndex(k.page);
      rig.settle();
      // Values no control shows yet, in every register a decoder here reads.
      auto& r = rig.sim.registers;
      r[reg::kLoopState1] = 0x83;
      for (int i = 0; i < 4; ++i) r[reg::kAsptDelay1 + i] = static_cast<uint16_t>(7 + i);
      r[reg::kControlMatrix] ^= 0xFFFF;
      r[reg::kMainsControl] ^= 1;
      r[83] = 321;
      r[101] = 700;
      r[105] = 650;
      rig.target = k.read;
      rig.byteCount = byteCount;
      rig.armed = true;

      k.request(rig);
      const QStringList log = rig.logOfTheExchange();
      ASSERT_TRUE(rig.delivered);
      EXPECT_EQ(log.contains(kOk), taken == Taken::Decoded);
      EXPECT_EQ(log.contains(text::kBadLength), taken == Taken::BadLength);
      if (taken != Taken::Decoded) {
        EXPECT_EQ(log.last(), taken == Taken::BadLength ? text::kBadLength : kError);
      }
      rig.settle();
      EXPECT_EQ(rig.form.state().ParamsLoading, 0);
      if (!k.fillsControls) continue;
      EXPECT_EQ(pagesShown(rig.form) != rig.shownBefore, taken == Taken::Decoded);
    }
  }
}
