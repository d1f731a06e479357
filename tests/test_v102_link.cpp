// The link of edition V.1.02 as the technician meets it: how a reply is
// gathered from chunks and ended by silence, what each kind of failure shows,
// and how a command and a tab change share the line with cyclic polling.
#include "test_v102_rig.h"

#include "common/register_map.h"

using namespace tavir;
using namespace tavir::test;
using v102::LinkStateV102;

namespace {

// The log line a transaction ends with when no byte came before its wait ran out; later tests
// compare whole log lines to it.
const QString kTimeOut = "   : TIME OUT.";
const QString kCrcError = "   : CRC ERROR.";
// Hex prefix of the 14-register status read from address F7, without its CRC, so that sentAt can
// find each poll among the written frames.
const QString kStatusRead = "F7 03 00 00 00 0E";

// Log lines carry the hex dump followed by one trailing space, so expected lines must be built the
// same way to compare equal.
QString txLine(const QByteArray& frame) { return "TX : " + hex(frame) + " "; }
QString rxLine(const QByteArray& reply) { return "RX : " + hex(reply) + " "; }

// The buffer is value-initialised, so every byte past the copied frame is zero; the frame must not
// be longer than the buffer.
LinkStateV102::Buffer bufferOf(const QByteArray& bytes) {
  LinkStateV102::Buffer b{};
  std::copy(bytes.begin(), bytes.end(), b.begin());
  return b;
}

QByteArray statusReply(const SimPanel& sim) {
  // The reply the simulated panel gives to a status read: the first count registers of its map,
  // sent back from address 247.
  std::vector<uint16_t> regs(sim.registers.begin(), sim.registers.begin() + reg::kStatusBlockV102.count);
  return readReply(247, regs);
}

} // namespace

// Pieces gathered within the reply time-out make one reply; a longer pause ends it, for example
// 199 ms under the 200 ms default is whole, 250 ms is not.
TEST(V102Reception, ChunksMakeOneReplyUntilThePauseOutlastsTheReplyTimeOut) {
  const struct {
    const char* what;
    const char* timeoutItem; // nullptr: the 200 ms at start
    int pauseMs;
    bool whole;
  } cases[] = {
      {"pieces 150 ms apart", nullptr, 150, true},
      {"pieces 199 ms apart", nullptr, 199, true},
      {"a 250 ms pause inside the reply", nullptr, 250, false},
      {"a 220 ms pause under a 250 ms time-out", "TM_250", 220, true},
      {"a 300 ms pause under a 250 ms time-out", "TM_250", 300, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    V102Rig rig;
    // Checking a "TimeOut, ms" item changes the silence that ends a reply; the 200 ms cases leave
    // the default alone.
    if (c.timeoutItem) rig.click(c.timeoutItem);
    rig.sim.chunkSizes = {5, 10};
    rig.sim.chunkPauseMs = c.pauseMs;
    const QByteArray reply = statusReply(rig.sim);
    rig.click("TeButton11");
    rig.finishExchange();
    // Only one frame goes out per case, so written[0] is the status read itself.
    const QString tx = txLine(rig.port.written[0]);
    if (c.whole) {
      // A whole reply logs as one RX line, just as an unbroken one would.
      EXPECT_EQ(rig.log(), QStringList({tx, rxLine(reply)}));
    } else {
      // The first piece is judged alone; the rest is lost with the closed port.
      EXPECT_EQ(rig.log(), QStringList({tx, "RX :", kCrcError}));
      // Two more seconds let the late pieces arrive; they must add no log line and start no new
      // wait.
      rig.advance(2000);
      EXPECT_EQ(rig.log().last(), kCrcError);
      EXPECT_FALSE(rig.awaiting());
    }
    // The port is closed once the exchange is handled, whatever its outcome.
    EXPECT_FALSE(rig.port.isOpen());
    EXPECT_EQ(rig.form.log().color(), LogColor::Blue);
  }
}

// With no answer, the time-out falls exactly at the wait given for the frame: nothing at waitMs -
// 1, the TIME OUT line at waitMs.
TEST(V102Reception, NoAnswerTimesOutAfterTheFirstByteWait) {
  const struct {
    const char* what;
    std::function<void(V102Rig&)> send;
    int waitMs;
  } cases[] = {
      {"status read", [](V102Rig& r) { r.click("TeButton11"); }, 200},
      {"device reset", [](V102Rig& r) { r.click("TeButton14"); }, 200},
      {"8-byte arm frame",
       [](V102Rig& r) { r.form.link().SendFrame(bufferOf(SimPanel::request(247, 6, 16, 1)), 8, 2000); }, 2000},
      {"17-byte frame", [](V102Rig& r) { r.form.link().SendFrame(bufferOf(QByteArray(17, '\x11')), 17, 1000); },
       1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    V102Rig rig;
    rig.sim.fault = SimPanel::Fault::Silent;
    c.send(rig);
    // One millisecond short of the wait, no time-out may be logged yet.
    rig.advance(c.waitMs - 1);
    EXPECT_FALSE(rig.log().contains(kTimeOut));
    rig.advance(1);
    EXPECT_EQ(rig.log().last(), kTimeOut);
    EXPECT_TRUE(rig.groupsEnabled());
    // The wait was for the first byte only: the next read has the usual 200 ms.
    const long long sent = rig.clock.nowMs();
    rig.click("TeButton11");
    EXPECT_EQ(rig.finishExchange() - sent, 200);
    EXPECT_EQ(rig.log().last(), kTimeOut);
  }
}

// One or two bytes cannot hold an address, a function and a CRC, so each is reported as a CRC
// error instead of being decoded.
TEST(V102Reception, RepliesUnderThreeBytesAreCrcErrors) {
  // Two bytes FF FF carry the CRC of no bytes at all; they are no reply either.
  for (const QByteArray& reply : {bytes({0xF7}), bytes({0xFF, 0xFF}), bytes({0xF7, 0x03})}) {
    SCOPED_TRACE(hex(reply).toStdString());
    V102Rig rig;
    rig.sim.fault = SimPanel::Fault::Silent;
    rig.click("TeButton11");
    // The reply is pushed into the port 5 ms after the request, while the silent panel itself
    // sends nothing.
    rig.clock.callAfter(5, [&rig, reply] { rig.port.deliver(reply); });
    rig.finishExchange();
    EXPECT_EQ(rig.log(), QStringList({txLine(rig.port.written[0]), "RX :", kCrcError}));
  }
}

// A reply longer than the 256-byte buffer must end as a CRC error, whether it comes at once or in
// pieces, and must leave nothing behind for the next exchange.
TEST(V102Reception, RepliesPastTheBufferAreRefusedAndNothingOverruns) {
  // A CRC-correct frame of any length: only what fits the 256-byte buffer
  // can be taken for a reply.
  const auto frameOf = [](int size) {
    // size - 2 bytes of 0x5A, with address and function at the front; withCrc adds two bytes, so
    // the frame is exactly size bytes long.
    QByteArray body(size - 2, '\x5A');
    body[0] = '\xF7';
    body[1] = '\x03';
    return withCrc(body);
  };
  const struct {
    const char* what;
    int size;
    QList<int> chunks;
    bool accepted;
  } cases[] = {
      {"256 bytes at once", 256, {}, true},
      {"256 bytes in pieces", 256, {100, 100}, true},
      {"257 bytes", 257, {}, false},
      {"300 bytes in pieces", 300, {120, 120}, false},
      {"1000 bytes at once", 1000, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    V102Rig rig;
    rig.sim.fault = SimPanel::Fault::Silent;
    rig.click("TeButton11");
    const QByteArray reply = frameOf(c.size);
    // Pieces go out 20 ms apart from 5 ms on and the rest last: 256 in pieces arrives as 100 at 5
    // ms, 100 at 25 ms and 56 at 45 ms.
    int at = 0, delay = 5;
    for (int size : c.chunks) {
      rig.clock.callAfter(delay, [&rig, piece = reply.mid(at, size)] { rig.port.deliver(piece); });
      at += size;
      delay += 20;
    }
    rig.clock.callAfter(delay, [&rig, piece = reply.mid(at)] { rig.port.deliver(piece); });
    rig.finishExchange();
    if (c.accepted) {
      const QStringList log = rig.log();
      // 256 bytes in rows of 33 make seven full rows (231 bytes) and one row of 25, which is why
      // the last row is the reply's final 25 bytes.
      ASSERT_EQ(log.size(), 1 + 8); // TX and 256 bytes in rows of 33
      EXPECT_TRUE(log[1].startsWith("RX : F7 03 5A "));
      EXPECT_EQ(log.last(), "     " + hex(reply.right(25)) + " ");
    } else {
      EXPECT_EQ(rig.log().last(), kCrcError);
    }
    // The next exchange starts from a clean buffer.
    rig.sim.fault = SimPanel::Fault::None;
    rig.click("TeButton11");
    rig.finishExchange();
    EXPECT_EQ(rig.log().last(), rxLine(statusReply(rig.sim)));
  }
}

// Codes 1 to 4 and 7 have names of their own; 0, 5, 6 and 255 all show as an unknown error.
TEST(V102Reception, ExceptionRepliesNameTheirCode) {
  const struct {
    uint8_t code;
    const char* text;
  } cases[] = {
      {1, " - [ILLEGAL FUNCTION]"},    {2, " - [ILLEGAL DATA ADDRESS]"},  {3, " - [ILLEGAL DATA VALUE]"},
      {4, " - [SLAVE DEVICE FALUIRE]"}, {7, " - [NEGATIVE ACKNOWLEDGE]"}, {5, " - [UNKNOWN ERROR]"},
      {0, " - [UNKNOWN ERROR]"},        {6, " - [UNKNOWN ERROR]"},        {255, " - [UNKNOWN ERROR]"},
  };
  for (const auto& c : cases) {
    // The panel answers with the request's function and its top bit set: 0x83 to a status read,
    // 0x86 to a reset write.
    for (const char* button : {"TeButton11", "TeButton14"}) { // 0x83 to a read, 0x86 to a write
      SCOPED_TRACE(std::to_string(c.code) + " " + button);
      V102Rig rig;
      rig.sim.fault = SimPanel::Fault::Exception;
      rig.sim.exceptionCode = c.code;
      rig.click(button);
      rig.finishExchange();
      const uint8_t function = QString(button) == "TeButton11" ? 0x03 : 0x06;
      // mid(1) skips the TX line: the exception frame is dumped first, then the error text with
      // its code name.
      EXPECT_EQ(rig.log().mid(1),
                QStringList({rxLine(SimPanel::exceptionReply(247, function, c.code)), "   : ОШИБКА." + QString(c.text)}));
      EXPECT_TRUE(rig.groupsEnabled());
    }
  }
  // 0x90 and any other function code: the dump alone.
  V102Rig rig;
  rig.sim.fault = SimPanel::Fault::Silent;
  rig.click("TeButton11");
  const QByteArray reply = withCrc(bytes({0xF7, 0x90, 0x01}));
  rig.clock.callAfter(5, [&rig, reply] { rig.port.deliver(reply); });
  rig.finishExchange();
  EXPECT_EQ(rig.log().mid(1), QStringList({rxLine(reply)}));
}

// Only replies that pass the CRC and are no exception reach the decoder; the bad-CRC status read
// and the exception to the diagnostics read add nothing.
TEST(V102Reception, EveryGoodReplyReachesTheDecoderUnderItsKind) {
  V102Rig rig;
  QList<QPair<int, QByteArray>> decoded;
  rig.form.link().setReplyDecoder([&](const ReplyView& reply, uint8_t kind) {
    decoded.append({kind, QByteArray(reinterpret_cast<const char*>(reply.bytes), reply.count)});
  });
  rig.click("TeButton11");
  rig.finishExchange();
  rig.click("TeButton2");
  rig.finishExchange();
  rig.sim.fault = SimPanel::Fault::BadCrc;
  rig.click("TeButton11");
  rig.finishExchange();
  rig.sim.fault = SimPanel::Fault::Exception;
  rig.click("TeButton2");
  rig.finishExchange();
  EXPECT_EQ(decoded, (QList<QPair<int, QByteArray>>{{v102::rkStatus, statusReply(rig.sim)},
                                                     {v102::rkDiagnostics, readReply(247, {0})}}));
  EXPECT_EQ(rig.form.state().RequestKind, v102::rkStatus);
  EXPECT_TRUE(rig.groupsEnabled());
}

// While polling, a failure adds only "RX :" to the log and moves the counter in status panel two;
// the counter goes on across kinds, so the fourth failure, a bad CRC, shows 4.
TEST(V102Polling, TimeOutsAndBadCrcsAreCountedInPanelTwoNotLogged) {
  V102Rig rig;
  rig.sim.fault = SimPanel::Fault::Silent;
  rig.startPolling();
  QStringList panel;
  for (int i = 0; i < 4; ++i) {
    rig.finishExchange();
    panel << rig.statusPanel(2);
    EXPECT_EQ(rig.log(), QStringList({txLine(rig.port.written.last()), "RX :"}));
    // After the third time-out the panel starts answering with bad CRCs, so only the fourth poll
    // fails that way.
    if (i == 2) rig.sim.fault = SimPanel::Fault::BadCrc;
    rig.advanceUntil([&] { return rig.awaiting(); });
  }
  EXPECT_EQ(panel, QStringList({"ОШИБКИ_TO = 1", "ОШИБКИ_TO = 2", "ОШИБКИ_TO = 3", "ОШИБКИ_CRC = 4"}));
  // Each poll 400 ms after the previous one's failure.
  EXPECT_EQ(rig.sentAt(kStatusRead).mid(0, 4), QList<long long>({0, 600, 1200, 1800}));
}

// A command clicked while a poll reply is still due is parked: groups go grey at once, but its
// frame goes out 50 ms after the poll is handled.
TEST(V102Polling, ACommandDuringAnAwaitedPollFollowsItAndPollingResumesAfterIt) {
  V102Rig rig;
  // With a 100 ms reply delay, the poll is still awaited 50 ms in, when the command is clicked.
  rig.sim.replyDelayMs = 100;
  rig.startPolling();
  rig.advance(50);
  ASSERT_TRUE(rig.awaiting());
  rig.click("TeButton14"); // СБРОС
  EXPECT_FALSE(rig.groupsEnabled());
  EXPECT_EQ(rig.port.written.size(), 1) << "nothing goes out over the awaited poll";

  const long long pollHandled = rig.finishExchange();
  EXPECT_EQ(rig.log().size(), 2) << "the poll's reply is shown first";
  rig.advanceUntil([&] { return rig.port.written.size() == 2; });
  EXPECT_EQ(rig.sentAt("F7 06 00 0F"), QList<long long>({pollHandled + 50}));
  EXPECT_FALSE(rig.groupsEnabled());

  const long long commandHandled = rig.finishExchange();
  EXPECT_TRUE(rig.groupsEnabled());
  EXPECT_EQ(rig.sim.registers[reg::kCommand], word::kDeviceReset);
  rig.advance(1000);
  // Polling picks up 400 ms after the command is handled, not after the poll it interrupted.
  EXPECT_EQ(rig.sentAt(kStatusRead).mid(0, 2), QList<long long>({0, commandHandled + 400}));
  // The button still reads СТОП, so cyclic polling stayed on through the command.
  EXPECT_EQ(rig.statusButton(), "СТОП");
}

// Between polls nothing is awaited, so the command goes out at the moment of the click and the
// next poll waits for it.
TEST(V102Polling, ACommandBetweenPollsGoesAtOnce) {
  V102Rig rig;
  rig.startPolling();
  const long long pollHandled = rig.finishExchange();
  rig.advance(100);
  rig.click("TeButton2"); // ДИАГНОСТИКА
  EXPECT_EQ(rig.sentAt("F7 03 00 0E 00 01"), QList<long long>({pollHandled + 100}));
  const long long commandHandled = rig.finishExchange();
  rig.advance(1000);
  EXPECT_EQ(rig.sentAt(kStatusRead).mid(0, 2), QList<long long>({0, commandHandled + 400}));
}

// A tab shown while a poll is awaited sets CommandDeferred; its handler runs again 50 ms after the
// poll is handled, and while that tab is shown no polls go out.
TEST(V102Polling, ATabShownDuringAnAwaitedPollIsShownAgainAfterIt) {
  V102Rig rig;
  rig.sim.replyDelayMs = 100;
  rig.startPolling();
  rig.advance(50);
  rig.showTab(2); // ШИФРАТОР
  EXPECT_EQ(rig.form.state().CommandDeferred, 1);
  EXPECT_TRUE(rig.groupsEnabled()) << "a tab leaves the groups alone";

  const long long pollHandled = rig.finishExchange();
  // At 49 ms after the poll is handled the handler is still parked; it runs in the next
  // millisecond.
  rig.advance(49);
  EXPECT_EQ(rig.form.state().CommandDeferred, 1);
  rig.advance(1);
  EXPECT_EQ(rig.clock.nowMs(), pollHandled + 50);
  EXPECT_EQ(rig.form.state().CommandDeferred, 0) << "the tab's handler has run again";
  EXPECT_FALSE(rig.form.link().Timer7().enabled());
  rig.advance(3000);
  EXPECT_EQ(rig.port.written.size(), 1) << "no polls while the tab is shown";

  rig.showTab(0);
  const long long back = rig.clock.nowMs();
  rig.advance(1000);
  // Back on the status tab, the next poll goes 400 ms later.
  EXPECT_EQ(rig.sentAt(kStatusRead).value(1), back + 400);
}

// A long first-byte wait applies only to its own frame: the status read parked behind it goes 50
// ms after it ends and waits the checked time-out, here 200 or 300 ms.
TEST(V102Reception, AFirstByteWaitEndsWithItsFrameAndTheCheckedTimeOutStays) {
  for (const char* item : {"TM_200", "TM_300"}) {
    SCOPED_TRACE(item);
    V102Rig rig;
    rig.click(item);
    // The wait in ms is taken from the item's name, after "TM_".
    const long long checked = QString(item).mid(3).toLongLong();
    rig.sim.fault = SimPanel::Fault::Silent;
    rig.form.link().SendFrame(bufferOf(SimPanel::request(247, 6, 16, 1)), 8, 2000);
    rig.advance(100);
    // The click comes 100 ms into the arm frame's 2000 ms wait, so the status read is parked
    // rather than sent.
    rig.click("TeButton11"); // waits for the arm frame's reply
    EXPECT_EQ(rig.port.written.size(), 1);
    EXPECT_EQ(rig.finishExchange(), 2000) << "the arm frame's own wait";
    rig.advanceUntil([&] { return rig.awaiting(); });
    EXPECT_EQ(rig.sentAt(kStatusRead), QList<long long>({2000 + 50}));
    EXPECT_EQ(rig.finishExchange(), 2000 + 50 + checked) << "the status read's own wait";
    EXPECT_EQ(rig.log().first(), txLine(rig.port.written[1]));
    EXPECT_EQ(rig.log().last(), kTimeOut);

    // Every later reply waits what "TimeOut, ms" shows checked.
    for (int i = 0; i < 2; ++i) {
      const long long sent = rig.clock.nowMs();
      rig.click("TeButton11");
      EXPECT_EQ(rig.finishExchange() - sent, checked);
      EXPECT_EQ(rig.log().last(), kTimeOut);
    }
    EXPECT_TRUE(rig.form.findChild<QAction*>(item)->isChecked());
    EXPECT_EQ(rig.form.state().ReplyTimeout, checked);
  }
}

// When the port cannot be opened, the TX line is logged, nothing is written, the open error names
// the port and no wait is started, so nothing times out later.
TEST(V102Reception, AMissingPortIsReportedAtOnceAndNothingTimesOut) {
  for (const char* button : {"TeButton11", "TeButton14", "TeButton2", "TeButton1"}) {
    SCOPED_TRACE(button);
    V102Rig rig(false);
    rig.ports.names = {"ttyUSB3"};
    rig.form.FormCreate();
    rig.port.failOpen = true;
    rig.click(button);
    const QStringList log = rig.log();
    ASSERT_EQ(log.size(), 3);
    EXPECT_TRUE(log[0].startsWith("TX : F7 0"));
    EXPECT_EQ(log.mid(1), QStringList({"RX :", "   : ОШИБКА ОТКРЫТИЯ ПОРТА ttyUSB3"}));
    EXPECT_TRUE(rig.port.written.isEmpty());
    EXPECT_EQ(rig.form.log().color(), LogColor::Blue);
    EXPECT_TRUE(rig.groupsEnabled());
    // Five seconds pass to show that no late time-out follows the open error.
    rig.advance(5000);
    EXPECT_EQ(rig.log().last(), "   : ОШИБКА ОТКРЫТИЯ ПОРТА ttyUSB3");
    EXPECT_FALSE(rig.awaiting());
  }
}

// A command that cannot open the port ends polling outright, since no transaction ends to carry it
// on; the button turns back to СТАТУС and the cyclic box is enabled again.
TEST(V102Polling, EndsWhenACommandCouldNotGoOut) {
  V102Rig rig;
  rig.startPolling();
  rig.finishExchange();
  rig.port.failOpen = true; // the adapter pulled out
  rig.click("TeButton14");
  EXPECT_EQ(rig.log().last(), "   : ОШИБКА ОТКРЫТИЯ ПОРТА COM1");
  // No transaction will end to carry polling on: it ends, and says so.
  EXPECT_EQ(rig.statusButton(), "СТАТУС");
  EXPECT_TRUE(rig.form.findChild<QCheckBox*>("TeCheckBox2")->isEnabled());
  rig.advance(2000);
  EXPECT_EQ(rig.sentAt(kStatusRead).size(), 1);

  // With the port back and "в цикле" unticked, a click makes one status read only, and polling
  // does not come back by itself.
  rig.port.failOpen = false; // back in
  rig.click("TeCheckBox2");  // "в цикле" off
  rig.click("TeButton11");   // one status read
  rig.advance(3000);
  EXPECT_EQ(rig.sentAt(kStatusRead).size(), 2) << "the ended polling stays ended";
  EXPECT_EQ(rig.statusButton(), "СТАТУС");
}

// A byte every millisecond never lets the line fall silent, so the transaction must end at the
// 257th byte, the first that no reply can hold.
TEST(V102Reception, AFloodEndsItsTransactionAtTheFirstByteNoReplyCanHold) {
  for (const bool polling : {false, true}) {
    SCOPED_TRACE(polling ? "polling" : "one read");
    V102Rig rig;
    rig.sim.fault = SimPanel::Fault::Silent;
    if (polling)
      rig.startPolling();
    else
      rig.click("TeButton11");
    const long long sent = rig.clock.nowMs();
    // One byte a millisecond from 5 ms on, for 2 s: the line never falls silent.
    for (int i = 0; i < 2000; ++i) rig.clock.callAfter(5 + i, [&rig] { rig.port.deliver(bytes({0x55})); });
    // Bytes arrive at 5 to 260 ms after sending, 256 of them: still a possible reply.
    rig.advance(5 + 255);
    EXPECT_TRUE(rig.awaiting()) << "256 bytes may still be a reply";
    rig.advance(1);
    EXPECT_FALSE(rig.awaiting()) << "the 257th byte ends it";
    // The flood ends the wait 261 ms after the request, well before any silence.
    EXPECT_EQ(rig.clock.nowMs() - sent, 5 + 256);
    EXPECT_FALSE(rig.port.isOpen()) << "the rest of the flood is dropped";
    if (polling) {
      // When polling, the flood counts as one CRC error in panel two and leaves only "RX :" in the
      // log; a single read logs the CRC error.
      EXPECT_EQ(rig.statusPanel(2), "ОШИБКИ_CRC = 1");
      EXPECT_EQ(rig.log(), QStringList({txLine(rig.port.written[0]), "RX :"}));
    } else {
      EXPECT_EQ(rig.log(), QStringList({txLine(rig.port.written[0]), "RX :", kCrcError}));
    }
    // The byte count is back to zero, so the next exchange starts from an empty buffer.
    EXPECT_EQ(rig.form.state().RxCount, 0);
    // Polling goes on 400 ms later; the flood's bytes reach it too, and each
    // poll again ends at its 257th byte.
    rig.advance(400);
    EXPECT_EQ(rig.sentAt(kStatusRead).size(), polling ? 2 : 1);
    if (polling) {
      // The next poll meets the same flood: a byte each ms from the ms after sending, so its 257th
      // byte arrives 257 ms after it.
      EXPECT_EQ(rig.finishExchange() - rig.sentAt(kStatusRead).last(), 257) << "a byte a ms from the next ms on";
      EXPECT_EQ(rig.statusPanel(2), "ОШИБКИ_CRC = 2");
      // СТОП, so this case's polling does not run on into the next one.
      rig.click("TeButton11"); // СТОП
    }
  }
}

// Going back to the status tab while another tab's handler is parked behind a poll drops that
// handler, and polling resumes from the poll's end, 400 ms later.
TEST(V102Polling, ShowingTheStatusTabDropsATabHandlerParkedBehindAPoll) {
  V102Rig rig;
  rig.sim.replyDelayMs = 100;
  v102::LinkStateV102& s = rig.form.state();
  rig.startPolling();
  rig.advance(20);
  rig.showTab(2); // ШИФРАТОР, parked behind the poll reply
  // Showing another tab turns cyclic polling off while the button still reads СТОП, so it can come
  // back on the status tab.
  EXPECT_EQ(s.CyclicPolling, 0);
  EXPECT_EQ(s.CommandDeferred, 1);
  EXPECT_EQ(rig.statusButton(), "СТОП");
  rig.advance(20);
  rig.showTab(0); // СТАТУС, before the poll reply
  EXPECT_EQ(s.CommandDeferred, 0);
  EXPECT_FALSE(rig.form.link().Timer7().enabled());
  EXPECT_EQ(s.CyclicPolling, 1);
  // The poll timer is not started while the earlier poll's reply is still awaited; it starts once
  // that reply is handled.
  EXPECT_FALSE(rig.form.link().Timer2().enabled()) << "no read over the reply still awaited";
  EXPECT_EQ(rig.statusButton(), "СТОП");

  const long long handled = rig.finishExchange();
  rig.advance(60); // past the moment the parked handler would have run
  EXPECT_EQ(s.CyclicPolling, 1);
  EXPECT_TRUE(rig.form.link().Timer2().enabled());
  EXPECT_EQ(s.ResumeOnStatusTab, 0);
  rig.advance(2000);
  EXPECT_EQ(rig.sentAt(kStatusRead).mid(0, 2), QList<long long>({0, handled + 400}));
  EXPECT_GE(rig.sentAt(kStatusRead).size(), 4) << "polling goes on";
  // Every frame written is a status read, showing that the dropped tab handler never ran.
  EXPECT_EQ(rig.sentAt(kStatusRead).size(), rig.port.written.size()) << "and nothing else goes out";
  EXPECT_EQ(rig.statusButton(), "СТОП");
}

// A tab shown while a command is awaited waits behind it; its reads follow in turn, and polling
// stays off until the status tab is shown again.
TEST(V102Polling, ATabShownWhileACommandIsAwaitedFollowsItAndPollingWaitsForTheStatusTab) {
  const QString diagnostics = hex(SimPanel::request(247, 3, 14, 1));
  const QString loopTypes = hex(SimPanel::request(247, 3, 12, 1));
  // The programming tab reads register 14 for diagnostics, register 12 for loop types, then 35
  // registers from register 28.
  const QString block = hex(SimPanel::request(247, 3, 28, 35));
  V102Rig rig;
  v102::LinkStateV102& s = rig.form.state();
  rig.startPolling();
  rig.finishExchange();
  rig.advance(100);
  rig.click("TeButton2"); // ДИАГНОСТИКА between two polls
  rig.advance(20);
  rig.showTab(1); // ПРОГРАММИРОВАНИЕ
  // Only the diagnostics read has gone out since the first poll; the tab's own reads wait for its
  // reply.
  EXPECT_EQ(rig.wire().mid(1), QStringList({diagnostics})) << "its read waits for the diagnostics reply";
  EXPECT_EQ(s.CommandDeferred, 1);
  EXPECT_EQ(s.CyclicPolling, 0);
  EXPECT_EQ(s.ResumeAfterCommand, 0);
  EXPECT_EQ(s.ResumeOnStatusTab, 1);
  EXPECT_EQ(rig.statusButton(), "СТОП");

  const long long diagnosed = rig.finishExchange();
  EXPECT_EQ(rig.log().last(), "   : ДИАГНОСТИЧЕСКОЕ СООБЩЕНИЕ ОТСУТСВУЕТ.");
  EXPECT_EQ(s.CyclicPolling, 0);
  rig.advanceUntil([&] { return rig.awaiting(); });
  // The tab's first read goes 50 ms after the diagnostics reply is handled, and the block read 150
  // ms after the loop types.
  EXPECT_EQ(rig.sentAt(loopTypes), QList<long long>({diagnosed + 50}));
  const long long typed = rig.finishExchange();
  rig.advanceUntil([&] { return rig.awaiting(); });
  EXPECT_EQ(rig.sentAt(block), QList<long long>({typed + 150}));
  rig.finishExchange();
  EXPECT_EQ(s.ParamsLoading, 0);
  rig.advance(3000);
  EXPECT_EQ(rig.wire().mid(1), QStringList({diagnostics, loopTypes, block})) << "no poll on this tab";
  // No error was counted, so no two frames were ever on the line at once.
  EXPECT_EQ(rig.statusPanel(2), "DEVICE : A = 247; Baud = 9600") << "nothing collided";
  EXPECT_EQ(rig.statusButton(), "СТОП");

  rig.showTab(0);
  const long long back = rig.clock.nowMs();
  rig.advance(400);
  // On the status tab again, polling starts 400 ms after the tab is shown.
  EXPECT_EQ(rig.sentAt(kStatusRead).last(), back + 400);
  EXPECT_EQ(s.CyclicPolling, 1);
}
