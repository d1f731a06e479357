// The end of a transaction: what the log shows and what the link does next
// for every kind of reply, from none at all to a parked command's hand-over.
#include "window/control_names.h"
#include "common/texts.h"
#include "test_link_rig.h"

#include <gtest/gtest.h>

using namespace tavir;
using namespace tavir::test;

namespace {

// Lines after the TX line, for a request then a reply delivered in one piece.
QStringList afterTx(LinkRig& rig) { return rig.log.lines.mid(1); }

struct ReplyCase {
  const char* what;
  QByteArray reply; // empty: silence
  uint8_t kind;
  QStringList expected; // log lines after the TX line
};

} // namespace

// Whatever the reply, the transaction ends the same way: the log turns blue, the port closes,
// RequestKind returns to rkNone, and RxCount and ParamsLoading are cleared. Only the log lines
// differ.
TEST(EndOfTransaction, LogByReply) {
  // 0x86 is function 06 with its high bit set, the Modbus exception answer to this write.
  const QByteArray exception = withCrc(bytes({0xF7, 0x86, 0x02}));
  const QByteArray exceptionBadCrc = bytes({0xF7, 0x83, 0x02, 0x00, 0x00});
  const QByteArray f10 = withCrc(bytes({0xF7, 0x10, 0x00, 0x14, 0x00, 0x08}));
  const QByteArray f05 = withCrc(bytes({0xF7, 0x05, 0x00, 0x01, 0xFF, 0x00}));
  // This is the echo of the write, with zeros where its CRC 5D 59 belongs.
  const QByteArray badCrc = bytes({0xF7, 0x06, 0x00, 0x10, 0x00, 0x01, 0x00, 0x00});
  // FF FF passes the CRC check because the CRC of zero data bytes is 0xFFFF, sent as FF FF, yet
  // the frame is still refused. A single byte cannot hold a CRC and is logged as a CRC error.
  const ReplyCase cases[] = {
      {"time-out", {}, rkPlainWrite, {"RX :", "   : TIME OUT."}},
      {"bad CRC is dumped", badCrc, rkPlainWrite, {"RX : F7 06 00 10 00 01 00 00 ", "   : CRC ERROR."}},
      {"one byte counts as bad CRC", bytes({0xF7}), rkPlainWrite, {"RX : F7 ", "   : CRC ERROR."}},
      {"two bytes checked against CRC of nothing, then refused", bytes({0xFF, 0xFF}), rkPlainWrite,
       {"RX : FF FF ", "   : ОШИБКА."}},
      {"exception", exception, rkPlainWrite, {"RX : " + hex(exception) + " ", "   : ОШИБКА."}},
      {"exception with bad CRC", exceptionBadCrc, rkStatus,
       {"RX : F7 83 02 00 00 ", "   : ОШИБКА.", "   : CRC ERROR."}},
      // Neither answers a function-06 request.
      {"function 10 echo", f10, rkNone, {"RX : " + hex(f10) + " ", "   : ОШИБКА."}},
      {"unknown function", f05, rkPlainWrite, {"RX : " + hex(f05) + " ", "   : ОШИБКА."}},
      {"plain write echo", withCrc(bytes({0xF7, 0x06, 0x00, 0x10, 0x00, 0x01})), rkPlainWrite,
       {"RX : F7 06 00 10 00 01 5D 59 ", "   : ОК."}},
  };
  for (const auto& c : cases) {
    LinkRig rig;
    rig.link.SendWriteRegister(16, 1);
    // The kind is set after the frame goes out, so it is the kind in force when the reply is
    // judged.
    rig.state.RequestKind = c.kind;
    if (!c.reply.isEmpty()) rig.replyAfter(20, c.reply);
    rig.clock.advance(1000);
    EXPECT_EQ(afterTx(rig), c.expected) << c.what;
    EXPECT_EQ(rig.log.color, LogColor::Blue) << c.what;
    EXPECT_FALSE(rig.port.isOpen()) << c.what;
    EXPECT_EQ(rig.state.RequestKind, rkNone) << c.what;
    EXPECT_EQ(rig.state.RxCount, 0) << c.what;
    EXPECT_EQ(rig.state.ParamsLoading, 0) << c.what;
  }
}

// Received bytes are dumped 33 to a row, three characters per byte. The first row starts with "RX
// : " and the others with five spaces, so 34 bytes give rows of 104 and 8 characters.
TEST(EndOfTransaction, DumpRowsOf33) {
  struct Case {
    int count;
    QList<int> rowSizes;
  } cases[] = {{33, {33}}, {34, {33, 1}}, {35, {33, 2}}, {66, {33, 33}}};
  for (const auto& c : cases) {
    LinkRig rig;
    rig.link.SendReadRegisters(0, 74); // asks for more than any of these
    // The count - 2 bytes here plus the two CRC bytes withCrc adds make count bytes in all. The
    // third byte holds count - 5, the data between header and CRC, so every reply is well formed
    // and ends in ОК.
    QByteArray reply(c.count - 2, '\x11');
    reply[0] = static_cast<char>(0xF7);
    reply[1] = 0x03;
    reply[2] = static_cast<char>(c.count - 5);
    rig.replyAfter(10, withCrc(reply));
    rig.clock.advance(1000);
    const QStringList rows = rig.log.lines.mid(1, c.rowSizes.size());
    for (int i = 0; i < c.rowSizes.size(); ++i) {
      EXPECT_TRUE(rows[i].startsWith(i == 0 ? "RX : " : "     ")) << c.count << " row " << i;
      EXPECT_EQ(rows[i].size(), 5 + 3 * c.rowSizes[i]) << c.count << " row " << i;
    }
    EXPECT_EQ(rig.log.lines.value(1 + c.rowSizes.size()), "   : ОК.") << c.count;
  }
}

// A time-out or CRC error sends unlock writes and matrix reads back to lmIdle, while cyclic status
// and the search keep their mode. Address 12 keeps the search away from 247, where a failure ends
// it.
TEST(EndOfTransaction, FailuresEndEverySequenceButPollingAndSearch) {
  struct Case {
    uint8_t mode;
    bool badCrc;
    uint8_t modeAfter;
    QStringList tail;
  } cases[] = {
      {lmUnlockWrite, false, lmIdle, {"   : TIME OUT."}},
      {lmCyclicStatus, false, lmCyclicStatus, {"   : TIME OUT."}},
      {lmCyclicStatus, true, lmCyclicStatus, {"   : CRC ERROR."}}, // not dumped while polling
      {lmSearch, false, lmSearch, {}},
      {lmSearch, true, lmSearch, {}},
      {lmMatrixRead, true, lmIdle, {"RX : F7 03 02 00 08 00 00 ", "   : CRC ERROR."}},
  };
  for (const auto& c : cases) {
    LinkRig rig;
    rig.state.LinkMode = c.mode;
    rig.state.DeviceAddress = 12;
    rig.link.SendReadRegisters(0, 1);
    if (c.badCrc) rig.replyAfter(10, bytes({0xF7, 0x03, 0x02, 0x00, 0x08, 0x00, 0x00}));
    // Up to the end of this transaction; polling and search would go on from there.
    rig.clock.advanceUntil([&] { return !rig.link.Timer_Rx().enabled(); }, 10000);
    EXPECT_EQ(rig.state.LinkMode, c.modeAfter) << int(c.mode);
    // Only the matrix read's bad CRC is dumped, so its tail starts at the RX line. Every other
    // case skips that first line, and the search logs nothing more.
    EXPECT_EQ(afterTx(rig).mid(c.badCrc && c.mode == lmMatrixRead ? 0 : 1), c.tail) << int(c.mode);
    // The search keeps its port open between probes; everything else closes it.
    EXPECT_EQ(rig.port.isOpen(), c.mode == lmSearch) << int(c.mode);
  }
}

// The 8-byte echo arrives as 3 bytes and then 5. The 90 ms pause is shorter than the 150 ms of
// silence that completes a read, so the echo checks out.
TEST(EndOfTransaction, ChunkedReplyIsReadWholeWhenPausesAreShort) {
  LinkRig rig;
  rig.link.SendWriteRegister(16, 1);
  const QByteArray echo = withCrc(bytes({0xF7, 0x06, 0x00, 0x10, 0x00, 0x01}));
  rig.replyAfter(10, echo.left(3));
  rig.replyAfter(100, echo.mid(3)); // 90 ms gap: still one read
  rig.clock.advance(1000);
  EXPECT_EQ(rig.log.lines.last(), "   : ОК.");
}

TEST(EndOfTransaction, LastReadWinsAfterALongPause) {
  LinkRig rig;
  rig.link.SendWriteRegister(16, 1);
  const QByteArray echo = withCrc(bytes({0xF7, 0x06, 0x00, 0x10, 0x00, 0x01}));
  rig.replyAfter(10, echo.left(3));
  // 150 ms of silence completes the first read; the end of transaction comes
  // 5 ms later and takes the three bytes as the whole reply.
  rig.replyAfter(400, echo.mid(3));
  rig.clock.advance(1000);
  EXPECT_EQ(rig.log.lines.mid(1), QStringList({"RX : F7 06 00 ", "   : CRC ERROR."}));
}

// A port that cannot be opened ends the exchange at once with a blue failure line naming the port.
// No reply timer runs, so no TIME OUT follows even after 10 s. RequestKind and ParamsLoading are
// left as they were.
TEST(EndOfTransaction, PortThatCannotBeOpenedLogsAndNoTimeOutFollows) {
  LinkRig rig;
  rig.port.setPortName("COM7");
  rig.port.failOpen = true;
  rig.state.ParamsLoading = 1;
  rig.link.SendReadRegisters(0, 15);
  rig.state.RequestKind = rkStatus;
  EXPECT_EQ(rig.log.lines.mid(1), QStringList({"RX :", "   : ОШИБКА ОТКРЫТИЯ ПОРТА COM7"}));
  EXPECT_EQ(rig.log.color, LogColor::Blue);
  rig.clock.advance(10000);
  EXPECT_EQ(rig.log.lines.size(), 3);
  EXPECT_FALSE(rig.link.Timer_Rx().enabled());
  EXPECT_EQ(rig.state.ParamsLoading, 1); // stays until a later transaction ends
  EXPECT_EQ(rig.state.RequestKind, rkStatus);
}

// A failed write is logged on the same line as a failed open, naming the rig's port COM1, and the
// port is left closed.
TEST(EndOfTransaction, WriteFailureIsReportedAsAnOpenFailure) {
  LinkRig rig;
  rig.port.failWrite = true;
  rig.link.SendWriteRegister(16, 1);
  EXPECT_EQ(rig.log.lines.last(), "   : ОШИБКА ОТКРЫТИЯ ПОРТА COM1");
  EXPECT_FALSE(rig.port.isOpen());
}

// An echo of register 1 makes the echoed value the device address. It is stored, announced once
// and shown zero-padded, 5 as 005.
TEST(WriteAcknowledgements, AddressEcho) {
  LinkRig rig;
  rig.link.SendWriteRegister(1, 5);
  rig.state.RequestKind = rkAddressWrite;
  rig.replyAfter(10, withCrc(bytes({0xF7, 0x06, 0x00, 0x01, 0x00, 0x05})));
  rig.clock.advance(1000);
  EXPECT_EQ(rig.state.DeviceAddress, 5);
  EXPECT_EQ(rig.events.addresses, std::vector<uint8_t>({5}));
  EXPECT_EQ(rig.panels.panel(2), "DEVICE : A = 005; Baud = 9600");
  EXPECT_EQ(rig.log.lines.last(), "   : ОК.");
}

// Every line-speed echo asks once whether to change the PC port. Echoed 6 gives code 5 (19200),
// while 4 and 9 both give code 3 (9600). The PC port, PcBaudCode and the pcSpeeds event follow
// only on yes.
TEST(WriteAcknowledgements, LineSpeedEchoAsksAndFollowsOnYesOnly) {
  struct Case {
    int echoed;
    bool yes;
    uint8_t baudCode;
    int pcBaud;
  } cases[] = {{9, true, 3, 9600}, {6, true, 5, 19200}, {6, false, 5, 9600}, {4, true, 3, 9600}};
  for (const auto& c : cases) {
    LinkRig rig;
    rig.port.setBaudRate(9600);
    rig.question.answer = c.yes;
    rig.state.DeviceAddress = 12;
    rig.link.SendWriteRegister(2, static_cast<uint16_t>(c.echoed));
    rig.state.RequestKind = rkBaudWrite;
    rig.replyAfter(10, withCrc(bytes({12, 0x06, 0x00, 0x02, 0x00, c.echoed})));
    rig.clock.advance(1000);
    EXPECT_EQ(rig.state.BaudCode, c.baudCode) << c.echoed;
    EXPECT_EQ(rig.panels.panel(2), "DEVICE : А = 12; Baud = " + QString::number(text::speedOf(c.baudCode)));
    EXPECT_EQ(rig.question.asked, QStringList({"Сменить скорость обмена COM-порта ПК?"}));
    EXPECT_EQ(rig.port.baudRate(), c.pcBaud) << c.echoed;
    EXPECT_EQ(rig.events.pcSpeeds, c.yes ? std::vector<uint8_t>({c.baudCode}) : std::vector<uint8_t>()) << c.echoed;
    EXPECT_EQ(rig.state.PcBaudCode, c.yes ? c.baudCode : 3) << c.echoed;
    if (c.yes) {
      EXPECT_EQ(rig.panels.panel(1), "BaudRate = " + QString::number(c.pcBaud));
    }
    EXPECT_EQ(rig.log.lines.last(), "   : ОК.");
  }
}

// An echoed write to register 98 returns both sides to address 247 and code 3 without asking. The
// PC speed goes from code 6, set just before, back to 3, so pcSpeeds records 6 then 3.
TEST(WriteAcknowledgements, FactoryResetEchoReturnsBothSidesToDefaults) {
  LinkRig rig;
  rig.state.DeviceAddress = 12;
  rig.state.BaudCode = 6;
  rig.port.setBaudRate(38400);
  rig.link.selectPcSpeed(6);
  rig.link.SendWriteRegister(98, 0x1234);
  rig.state.RequestKind = rkStatus;
  rig.replyAfter(10, withCrc(bytes({12, 0x06, 0x00, 98, 0x12, 0x34})));
  rig.clock.advance(1000);
  EXPECT_EQ(rig.state.DeviceAddress, 247);
  EXPECT_EQ(rig.state.BaudCode, 3);
  EXPECT_EQ(rig.events.addresses, std::vector<uint8_t>({247}));
  EXPECT_EQ(rig.panels.panel(2), "DEVICE : A = 247; Baud = 9600");
  EXPECT_EQ(rig.panels.panel(1), "BaudRate = 9600");
  EXPECT_EQ(rig.events.pcSpeeds, std::vector<uint8_t>({6, 3}));
  EXPECT_EQ(rig.state.PcBaudCode, 3);
  EXPECT_EQ(rig.port.baudRate(), 9600);
  EXPECT_TRUE(rig.question.asked.isEmpty());
}

// The port speed comes from PcBaudCode (2, 4800), not from the port's current 19200. A device code
// of 200 becomes 3, shown as 9600, with the address padded as 009.
TEST(WriteAcknowledgements, RestorePortBaudTakesTheCheckedItem) {
  LinkRig rig;
  rig.port.setBaudRate(19200);
  rig.state.PcBaudCode = 2; // the BaudRate menu shows 4800
  rig.state.BaudCode = 200;
  rig.state.DeviceAddress = 9;
  rig.link.RestorePortBaud();
  EXPECT_EQ(rig.port.baudRate(), 4800);
  EXPECT_EQ(rig.state.BaudCode, 3);
  EXPECT_EQ(rig.panels.panel(2), "DEVICE : А = 009; Baud = 9600");
}

// With no answer from address 247 within 200 ms, past the 150 ms probe wait, the search stops. The
// link goes idle, the port closes, one NotFound end is recorded, the address stays 247 and the
// programming timer is off.
TEST(LinkErrors, SearchEndsAfterTheLastAddress) {
  LinkRig rig;
  rig.state.LinkMode = lmSearch;
  rig.state.DeviceAddress = 247;
  rig.link.SendReadRegisters(0, 1);
  rig.clock.advance(200);
  EXPECT_EQ(rig.state.LinkMode, lmIdle);
  EXPECT_EQ(rig.log.lines.last(), "   : ПРИБОР <ТАВИР-4И> НЕ ОБНАРУЖЕН...");
  EXPECT_FALSE(rig.port.isOpen());
  EXPECT_EQ(rig.events.searchEnds, std::vector<SearchEnd>({SearchEnd::NotFound}));
  EXPECT_EQ(rig.state.DeviceAddress, 247);
  EXPECT_FALSE(rig.link.Timer_Programm().enabled());
}

