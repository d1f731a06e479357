// The simulated panel is what every link and window test talks to, so its
// answers must be right to the byte: a wrong CRC or a missed exception here
// would make the program's tests pass against a panel that does not exist.
#include "pty_panel.h"
#include "sim_bridge.h"
#include "sim_panel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <modbus.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <future>
#include <string>
#include <cctype>

using tavir::ReplyPiece;
using tavir::SimPanel;
namespace reg = tavir::reg;
namespace word = tavir::word;

namespace {

// fromHex skips the spaces between byte pairs in the frame strings.
QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

// Spaced upper-case hex, so a failed comparison prints readable frames.
std::string show(const QByteArray& b) { return b.toHex(' ').toUpper().toStdString(); }

// Concatenates the reply pieces and drops their delays.
QByteArray joined(const QList<ReplyPiece>& pieces) {
  QByteArray all;
  for (const auto& p : pieces) all += p.bytes;
  return all;
}

QByteArray ask(SimPanel& panel, const QByteArray& request) { return joined(panel.respond(request)); }

QByteArray writeReq(uint8_t addr, uint16_t n, uint16_t value) { return SimPanel::request(addr, 0x06, n, value); }
QByteArray readReq(uint8_t addr, uint16_t start, uint16_t count) { return SimPanel::request(addr, 0x03, start, count); }

// The status block of a panel fresh from the factory, as it goes on the wire
// (register 11: the V.1.02 firmware's encryptor, off).
const char* const kStatusRequest = "F7 03 00 00 00 0F 11 58";
// 35 bytes: address, function, byte count 30, fifteen 2-byte registers, then the CRC.
const char* const kStatusReply =
    "F7 03 1E 00 08 00 F7 00 04 00 84 00 03 00 81 00 03 01 05 00 03 00 03 00 03 00 00 00 11 00 00 00 00 32 99";

} // namespace

// ---------------------------------------------------------------------------
// Frames on the wire

TEST(SimPanelWire, CrcAndFrameBuildingMatchKnownFrames) {
  EXPECT_EQ(show(readReq(247, 0, 15)), show(hex(kStatusRequest)));
  EXPECT_EQ(show(writeReq(247, 16, 1)), show(hex("F7 06 00 10 00 01 5D 59")));
  EXPECT_EQ(show(SimPanel::exceptionReply(247, 0x03, 2)), show(hex("F7 83 02 20 C3")));
  EXPECT_TRUE(SimPanel::crcOk(hex(kStatusReply)));
  // The right CRC bytes in swapped order fail, so crcOk checks their order as well as their
  // values.
  EXPECT_FALSE(SimPanel::crcOk(hex("F7 03 00 00 00 0F 58 11")));
}

struct ReplyCase {
  const char* what;
  const char* request;
  const char* reply; // empty: the panel stays silent
};

// Lets gtest print a failing case by its description instead of by its raw bytes.
void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.what; }

class SimPanelReplies : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(SimPanelReplies, AnswersToTheByte) {
  SimPanel panel;
  const auto before = panel.registers;
  const QByteArray request = hex(GetParam().request);
  const QByteArray reply = ask(panel, request);
  EXPECT_EQ(show(reply), show(hex(GetParam().reply)));
  // Every request is recorded, including those that get no answer.
  ASSERT_EQ(panel.requests.size(), 1);
  EXPECT_EQ(panel.requests.front(), request);

  // Only an echoed write may change the table, and then only its register.
  auto expected = before;
  // Only an 8-byte echo with function 0x06 changes anything. The table index is request[3], the
  // low byte of the register number, and the value is bytes 4 and 5, high byte first. The & 0xFF
  // masks stop signed chars from spreading into the high bits.
  if (reply.size() == 8 && reply[1] == 0x06) expected[request[3] & 0xFF] = static_cast<uint16_t>((request[4] & 0xFF) << 8 | (request[5] & 0xFF));
  EXPECT_EQ(panel.registers, expected);
}

// The cases cover a read ending exactly at the last register, counts of 0 and 126 refused with
// exception 3, ranges past the table refused with exception 2, an unknown function refused with
// exception 1, bad values and locked registers refused with exception 3, and four frames the panel
// must leave unanswered.
INSTANTIATE_TEST_SUITE_P(
    Frames, SimPanelReplies,
    ::testing::Values(
        ReplyCase{"status block", kStatusRequest, kStatusReply},
        ReplyCase{"one register", "F7 03 00 28 00 01 10 94", "F7 03 02 00 02 F1 90"},
        ReplyCase{"up to the last register", "F7 03 00 F6 00 0A 31 69",
                  "F7 03 14 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 03 AD"},
        ReplyCase{"write echoed", "F7 06 00 10 00 01 5D 59", "F7 06 00 10 00 01 5D 59"},
        ReplyCase{"count zero", "F7 03 00 00 00 00 51 5C", "F7 83 03 E1 03"},
        ReplyCase{"count 126", "F7 03 00 00 00 7E D1 7C", "F7 83 03 E1 03"},
        ReplyCase{"read past the table", "F7 03 00 FA 00 0A F1 6A", "F7 83 02 20 C3"},
        ReplyCase{"write past the table", "F7 06 01 00 00 01 5D 60", "F7 86 02 23 93"},
        ReplyCase{"unknown function", "F7 04 00 00 00 01 25 5C", "F7 84 01 62 F2"},
        ReplyCase{"speed code 9", "F7 06 00 02 00 09 FC 9A", "F7 86 03 E2 53"},
        ReplyCase{"address 0", "F7 06 00 01 00 00 CC 9C", "F7 86 03 E2 53"},
        ReplyCase{"address 248", "F7 06 00 01 00 F8 CD 1E", "F7 86 03 E2 53"},
        ReplyCase{"device type while locked", "F7 06 00 00 00 0A 1D 5B", "F7 86 03 E2 53"},
        ReplyCase{"factory reset while locked", "F7 06 00 62 5A A5 C6 59", "F7 86 03 E2 53"},
        ReplyCase{"other address", "01 03 00 00 00 01 84 0A", ""},
        ReplyCase{"broadcast read", "00 03 00 00 00 01 85 DB", ""},
        ReplyCase{"bad CRC", "F7 03 00 00 00 0F 11 59", ""},
        ReplyCase{"short frame", "F7 03 00 00 00 0F 11", ""}),
    [](const auto& info) {
      // gtest parameter names allow only letters, digits and underscores, so "count 126" becomes
      // count_126.
      std::string name = info.param.what;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

// ---------------------------------------------------------------------------
// Misbehaviour on demand

TEST(SimPanelFaults, EachFaultSpoilsTheReplyItsOwnWay) {
  const QByteArray good = hex("F7 03 02 00 02 F1 90"); // register 40
  struct Case {
    const char* what;
    std::function<void(SimPanel&)> set;
    QByteArray reply;
    bool writesLand;
  } cases[] = {
      {"none", [](SimPanel&) {}, good, true},
      {"silent", [](SimPanel& p) { p.fault = SimPanel::Fault::Silent; }, {}, false},
      {"exception", [](SimPanel& p) { p.fault = SimPanel::Fault::Exception; p.exceptionCode = 6; },
       hex("F7 83 06 21 00"), false},
      {"other address", [](SimPanel& p) { p.fault = SimPanel::Fault::OtherAddress; }, hex("F8 03 02 00 02 A5 91"), true},
      {"truncated", [](SimPanel& p) { p.truncate = true; }, good.chopped(1), true},
      {"any address", [](SimPanel& p) { p.answerAnyAddress = true; }, good, true},
  };
  // Each case reads register 40 and then writes 1 to register 16. Silence and exceptions keep the
  // write from landing, while the other faults only change the reply.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SimPanel panel;
    c.set(panel);
    EXPECT_EQ(show(ask(panel, readReq(247, 40, 1))), show(c.reply));
    ask(panel, writeReq(247, 16, 1));
    // registers[16] is 0 in a fresh panel, so 1 here means the write landed.
    EXPECT_EQ(panel.registers[16], c.writesLand ? 1 : 0);
    // Both requests are recorded whatever the fault.
    EXPECT_EQ(panel.requests.size(), 2);
  }
}

TEST(SimPanelFaults, BadCrcKeepsThePayloadButFailsTheCheck) {
  SimPanel panel;
  panel.fault = SimPanel::Fault::BadCrc;
  const QByteArray reply = ask(panel, hex(kStatusRequest));
  ASSERT_EQ(reply.size(), hex(kStatusReply).size());
  // Only the two CRC bytes differ; the payload is the true status block.
  EXPECT_EQ(reply.chopped(2), hex(kStatusReply).chopped(2));
  EXPECT_FALSE(SimPanel::crcOk(reply));
}

TEST(SimPanelFaults, AnyAddressAnswersUnderTheAskedAddress) {
  SimPanel panel;
  panel.answerAnyAddress = true;
  // The reply carries address 5, the one asked, and not 247.
  EXPECT_EQ(show(ask(panel, hex("05 03 00 28 00 01 05 86"))), show(hex("05 03 02 00 02 C8 45")));
  EXPECT_EQ(show(ask(panel, readReq(0, 40, 1))), ""); // still no answer to a broadcast
}

TEST(SimPanelFaults, RepliesAreCutIntoTimedPieces) {
  struct Case {
    const char* what;
    QList<int> sizes;
    QList<ReplyPiece> pieces;
  } cases[] = {
      {"whole", {}, {{30, hex("F7 03 02 00 02 F1 90")}}},
      {"two sizes and the rest", {2, 3}, {{30, hex("F7 03")}, {7, hex("02 00 02")}, {7, hex("F1 90")}}},
      {"sizes cover it all", {4, 3}, {{30, hex("F7 03 02 00")}, {7, hex("02 F1 90")}}},
      {"sizes longer than the reply", {5, 10, 10}, {{30, hex("F7 03 02 00 02")}, {7, hex("F1 90")}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SimPanel panel;
    panel.replyDelayMs = 30;
    panel.chunkPauseMs = 7;
    panel.chunkSizes = c.sizes;
    // The first piece comes after replyDelayMs, and each later one chunkPauseMs after the one
    // before. Sizes are taken in order, whatever remains goes as one last piece, and sizes past
    // the end are cut short: with {2, 3}, the 7-byte reply goes as 2, 3 and 2 bytes.
    EXPECT_EQ(panel.respond(readReq(247, 40, 1)), c.pieces);
  }
}

// ---------------------------------------------------------------------------
// Writes with consequences

TEST(SimPanelWrites, AddressChangesOnlyAfterTheEcho) {
  SimPanel panel;
  const QByteArray change = writeReq(247, reg::kSlaveAddress, 5);
  // The echo still comes from address 247, because the change takes effect only after it.
  EXPECT_EQ(ask(panel, change), change);
  EXPECT_EQ(panel.address(), 5);
  EXPECT_TRUE(ask(panel, readReq(247, 0, 1)).isEmpty());
  EXPECT_EQ(show(ask(panel, readReq(5, 40, 1))), show(hex("05 03 02 00 02 C8 45")));
  EXPECT_EQ(panel.registers[reg::kSlaveAddress], 5);
}

TEST(SimPanelWrites, SpeedCodeIsTakenAfterTheEcho) {
  SimPanel panel;
  // 4 is the factory speed code; code 6 maps to 19200 baud.
  EXPECT_EQ(panel.baudCode(), 4);
  const QByteArray change = writeReq(247, reg::kLineSpeed, 6);
  EXPECT_EQ(ask(panel, change), change);
  EXPECT_EQ(panel.baudCode(), 6);
  EXPECT_EQ(SimPanel::baudOfCode(panel.baudCode()), 19200);
  EXPECT_EQ(SimPanel::baudOfCode(SimPanel::kDefaultBaudCode), 9600);
}

TEST(SimPanelWrites, BroadcastWritesLandWithoutAReply) {
  SimPanel panel;
  // A write to address 0 is applied but never answered.
  EXPECT_TRUE(panel.respond(writeReq(0, 16, 1)).isEmpty());
  EXPECT_EQ(panel.registers[16], 1);
}

TEST(SimPanelWrites, ProtectedWritesNeedTheUnlockWordJustBefore) {
  const QByteArray unlock = writeReq(247, reg::kUnlock, word::kUnlock);
  struct Case {
    const char* what;
    QList<QByteArray> before;
    bool accepted;
  } cases[] = {
      {"unlocked", {unlock}, true},
      {"never unlocked", {}, false},
      {"another write in between", {unlock, writeReq(247, 16, 1)}, false},
      {"a read in between", {unlock, readReq(247, 0, 15)}, true},
      {"a refused write in between", {unlock, writeReq(247, reg::kLineSpeed, 9)}, true},
      {"wrong unlock word", {writeReq(247, reg::kUnlock, word::kFactoryReset)}, false},
      {"unlock used up", {unlock, writeReq(247, reg::kDeviceType, 9)}, false},
      {"unlock sent to another panel", {writeReq(5, reg::kUnlock, word::kUnlock)}, false},
  };
  // The unlock word must be the last accepted write before the protected one. Reads and refused
  // writes leave it standing, while any accepted write in between uses it up. An unlock sent to
  // another address, or with another word, does not count.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SimPanel panel;
    for (const auto& f : c.before) panel.respond(f);
    const QByteArray typeWrite = writeReq(247, reg::kDeviceType, 10);
    const QByteArray reply = ask(panel, typeWrite);
    EXPECT_EQ(show(reply), show(c.accepted ? typeWrite : hex("F7 86 03 E2 53")));
    if (c.accepted) EXPECT_EQ(panel.registers[reg::kDeviceType], 10);
    else EXPECT_NE(panel.registers[reg::kDeviceType], 10);
  }
}

TEST(SimPanelWrites, SetpointsTooNeedTheUnlockWord) {
  for (int n : {80, 93, 97}) { // the first, one of variant -04's and the last setpoint
    SCOPED_TRACE(n);
    SimPanel panel;
    const uint16_t before = panel.registers[n];
    const QByteArray write = writeReq(247, static_cast<uint16_t>(n), 777);
    // Without the unlock, the reply is the exception form of function 0x06, byte 0x86, and the
    // register keeps its value.
    EXPECT_EQ(ask(panel, write)[1], char(0x86));
    EXPECT_EQ(panel.registers[n], before);
    ask(panel, writeReq(247, reg::kUnlock, word::kUnlock));
    EXPECT_EQ(ask(panel, write), write);
    EXPECT_EQ(panel.registers[n], 777);
  }
}

TEST(SimPanelWrites, FactoryResetRestoresTheFactoryStateAfterTheEcho) {
  SimPanel panel(reg::kType04);
  const SimPanel fresh(reg::kType04);
  // The unlock is spent on the device-type write; arming delay, line speed and slave address are
  // accepted without one. The address change comes last because every later frame goes to 5.
  for (const auto& f : {writeReq(247, reg::kUnlock, word::kUnlock), writeReq(247, reg::kDeviceType, 8),
                        writeReq(247, reg::kArmingDelay1, 30), writeReq(247, reg::kLineSpeed, 6),
                        writeReq(247, reg::kSlaveAddress, 5)})
    ASSERT_EQ(ask(panel, f), f);
  ASSERT_EQ(panel.address(), 5);

  ask(panel, writeReq(5, reg::kUnlock, word::kUnlock));
  // The reset register takes only its own word. The unlock word there is refused with exception 3
  // from address 5, and the panel keeps its address.
  const QByteArray wrongWord = writeReq(5, reg::kFactoryReset, word::kUnlock);
  EXPECT_EQ(show(ask(panel, wrongWord)), show(hex("05 86 03 43 A0")));
  EXPECT_EQ(panel.address(), 5);

  ask(panel, writeReq(5, reg::kUnlock, word::kUnlock));
  const QByteArray reset = writeReq(5, reg::kFactoryReset, word::kFactoryReset);
  EXPECT_EQ(ask(panel, reset), reset); // the echo still comes from address 5
  EXPECT_EQ(panel.address(), 247);
  EXPECT_EQ(panel.baudCode(), 4);
  EXPECT_EQ(panel.registers, fresh.registers); // device type back to what the board was made as
  EXPECT_EQ(show(ask(panel, writeReq(247, reg::kDeviceType, 8))), show(hex("F7 86 03 E2 53"))); // locked again
}

// ---------------------------------------------------------------------------
// The boot loader

namespace {
// 512 bytes of fill, the page number, then the CRC: 515 bytes in all.
QByteArray flashPage(int page, char fill = '\x11') { return SimPanel::withCrc(QByteArray(512, fill) + char(page)); }
// 16 bytes of fill, the page number, then the CRC: 19 bytes in all.
QByteArray eepromPage(int page, char fill = '\x22') { return SimPanel::withCrc(QByteArray(16, fill) + char(page)); }
const char* const kEndFrame = "00 00 00 00 00 00 00 1B";
const char* const kAck = "07 A5";
} // namespace

TEST(SimPanelBootloader, TakesGoodFramesWhereTheirNumberSaysAndDropsTheRest) {
  SimPanel panel;
  panel.inBootloader = true;
  const auto answer = [&](const QByteArray& frame) { return show(ask(panel, frame)); };
  QByteArray spoilt = flashPage(0);
  // One byte is changed after the CRC was computed, so the frame fails its check.
  spoilt[100] = 0;
  struct Step {
    const char* what;
    QByteArray frame;
    const char* answer;
  } steps[] = {
      {"a MODBUS request", readReq(247, 0, 15), ""},
      {"flash page 0 spoilt on the line", spoilt, ""},
      {"flash page 2 before pages 0 and 1", flashPage(2, '\x32'), kAck},
      {"flash page 0", flashPage(0, '\x30'), kAck},
      {"flash page 0 again", flashPage(0, '\x31'), kAck},
      {"there is no flash page 120", flashPage(120), ""},
      {"an EEPROM page before the flash is whole", eepromPage(5, '\x55'), kAck},
      {"there is no EEPROM page 128", eepromPage(128), ""},
      {"not the end frame", SimPanel::withCrc(hex("00 00 00 00 00 01")), ""},
  };
  for (const auto& s : steps) EXPECT_EQ(answer(s.frame), s.answer) << s.what;
  EXPECT_FALSE(panel.bootloader.complete);
  EXPECT_EQ(answer(hex(kEndFrame)), kAck) << "taken whatever it holds";
  EXPECT_TRUE(panel.bootloader.complete);

  EXPECT_EQ(panel.bootloader.flash.left(512), QByteArray(512, '\x31')) << "the page sent last";
  EXPECT_EQ(panel.bootloader.flash.mid(512, 512), QByteArray(512, '\xFF')) << "page 1 never came";
  EXPECT_EQ(panel.bootloader.flash.mid(1024, 512), QByteArray(512, '\x32'));
  // The flash holds 120 pages of 512 bytes, 61440 bytes in all. Two pages were written, so 1024
  // bytes are not 0xFF.
  EXPECT_EQ(panel.bootloader.flash.count('\xFF'), 61440 - 1024);
  EXPECT_EQ(panel.bootloader.flashPagesTaken, QList<int>({2, 0, 0}));
  // EEPROM page 5 starts at byte 5 * 16 = 80.
  EXPECT_EQ(panel.bootloader.eeprom.mid(80, 16), QByteArray(16, '\x55'));
  EXPECT_EQ(panel.bootloader.eeprom.count('\xFF'), 2048 - 16) << "the rest of memory is erased";
  EXPECT_EQ(panel.bootloader.eepromPagesTaken, QList<int>({5}));
  // Five refusals: the MODBUS request, the spoilt page, flash page 120, EEPROM page 128 and the
  // wrong end frame.
  EXPECT_EQ(panel.bootloader.refused.size(), 5);
}

TEST(SimPanelBootloader, ChosenFramesAreLostOrAnsweredWrongly) {
  SimPanel panel;
  panel.inBootloader = true;
  // Frames are counted from 0 as they arrive. Frame 0 is dropped unanswered, frame 1 gets the
  // given wrong answer and is not taken, frame 3 is taken but its answer is lost, and frame 4 is
  // answered twice.
  panel.bootloader.silentFrames = {0};
  panel.bootloader.wrongAnswers[1] = hex("A5 07");
  panel.bootloader.lostAnswers = {3};
  panel.bootloader.doubledAnswers = {4};
  EXPECT_EQ(show(ask(panel, flashPage(0, 'a'))), "");
  EXPECT_EQ(show(ask(panel, flashPage(0, 'b'))), "A5 07");
  EXPECT_EQ(panel.bootloader.flash.left(1), "\xFF") << "neither was taken";
  EXPECT_EQ(show(ask(panel, flashPage(0, 'c'))), kAck);
  EXPECT_EQ(panel.bootloader.flash.left(1), "c");
  EXPECT_EQ(show(ask(panel, flashPage(1, 'd'))), "") << "the answer lost";
  EXPECT_EQ(panel.bootloader.flash.mid(512, 1), "d") << "but the page taken";
  EXPECT_EQ(show(ask(panel, flashPage(2, 'e'))), "07 A5 07 A5");
  EXPECT_EQ(panel.bootloader.flashPagesTaken, QList<int>({0, 1, 2}));
  EXPECT_TRUE(panel.bootloader.refused.isEmpty()) << "the chosen ones are not refusals";
}

// ---------------------------------------------------------------------------
// Cutting frames out of a byte stream

TEST(SimPanelFeed, FindsFramesInAnyPiecesAndSkipsGarbage) {
  const QByteArray a = hex(kStatusRequest);
  const QByteArray b = hex("F7 06 00 10 00 01 5D 59");
  struct Case {
    const char* what;
    QList<QByteArray> chunks;
    QList<QByteArray> frames;
  } cases[] = {
      {"whole frame", {a}, {a}},
      {"byte by byte", [&] { QList<QByteArray> l; for (char c : a) l.append(QByteArray(1, c)); return l; }(), {a}},
      {"two frames across pieces", {a + b.left(3), b.mid(3)}, {a, b}},
      {"garbage first", {hex("00 FF 13"), a}, {a}},
      {"broken frame then a good one", {a.left(5) + b}, {b}},
      {"frame with a bad CRC", {a.chopped(1) + QByteArray(1, '\0'), b}, {b}},
      {"garbage only", {hex("01 02 03 04 05 06 07 08 09 0A")}, {}},
  };
  // Frames are found by their CRC. A broken start or a frame with a bad CRC is skipped, and a
  // frame split across pieces is joined back together.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SimPanel panel;
    QList<QByteArray> got;
    for (const auto& chunk : c.chunks) panel.feed(chunk, [&](const QByteArray& f) { got.append(f); });
    EXPECT_EQ(got, c.frames);
  }
}

// ---------------------------------------------------------------------------
// In-process line: SimBridge over ScriptedPort and VirtualClock

namespace {

// Members are built in declaration order, so clock, port and panel already exist when bridge takes
// them.
struct BridgeRig {
  tavir::VirtualClock clock;
  tavir::ScriptedPort port{clock};
  SimPanel panel;
  tavir::SimBridge bridge{panel, port, clock};
  struct Read {
    long long at;
    QByteArray bytes;
    bool operator==(const Read&) const = default;
  };
  QList<Read> reads;

  // readLimit sets how many waiting bytes make the port fire onRxChar. Each firing reads up to 512
  // bytes and records the virtual time.
  explicit BridgeRig(int readLimit) {
    port.setReadLimit([readLimit] { return readLimit; });
    port.onRxChar = [this] {
      uint8_t buf[512];
      const int n = port.read(buf, sizeof buf);
      reads.append({clock.nowMs(), QByteArray(reinterpret_cast<char*>(buf), n)});
    };
    port.open();
  }
  void send(const QByteArray& frame) {
    port.write(reinterpret_cast<const uint8_t*>(frame.constData()), static_cast<int>(frame.size()));
  }
};

} // namespace

TEST(SimBridge, PiecesArriveAtTheirVirtualTimes) {
  const QByteArray reply = hex(kStatusReply); // 35 bytes
  using Read = BridgeRig::Read;
  struct Case {
    const char* what;
    QList<int> sizes;
    int pause;
    int limit;
    QList<Read> reads;
  } cases[] = {
      // line time 2 + reply delay 10
      {"whole, read limit met", {}, 0, 35, {{12, reply}}},
      {"whole, limit not met: silence ends the read", {}, 0, 40, {{162, reply}}},
      {"pieces close together", {5}, 100, 35, {{112, reply}}},
      {"a gap longer than the silence rule", {5}, 200, 35, {{162, reply.left(5)}, {362, reply.mid(5)}}},
  };
  // With a 2 ms line time and a 10 ms delay the reply is complete at 12. A limit of 40 is never
  // met, so the read comes after 150 ms of silence, at 162. With a 100 ms pause the rest lands at
  // 112 and meets the limit. With a 200 ms pause the first 5 bytes go by silence at 162, and the
  // rest arrive at 212 and are read at 362.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BridgeRig rig(c.limit);
    rig.panel.replyDelayMs = 10;
    rig.panel.chunkSizes = c.sizes;
    rig.panel.chunkPauseMs = c.pause;
    rig.send(hex(kStatusRequest));
    rig.clock.advance(1000);
    EXPECT_EQ(rig.reads, c.reads);
  }
}

TEST(SimBridge, LineTimeIsAdjustable) {
  BridgeRig rig(8);
  // With the reply delay left at its default, the echo is read at 9 ms, which is the line time
  // alone.
  rig.bridge.lineTimeMs = 9;
  const QByteArray echo = writeReq(247, 16, 1);
  rig.send(echo);
  rig.clock.advance(100);
  EXPECT_EQ(rig.reads, (QList<BridgeRig::Read>{{9, echo}}));
}

TEST(SimBridge, AClosedPortLosesTheReply) {
  BridgeRig rig(35);
  rig.panel.replyDelayMs = 50;
  rig.send(hex(kStatusRequest));
  rig.clock.advance(20);
  // Closing 20 ms in, before the reply due at 52 ms, drops that reply, and reopening the port does
  // not bring it back.
  rig.port.close();
  rig.clock.advance(100);
  rig.port.open();
  rig.clock.advance(500);
  EXPECT_TRUE(rig.reads.isEmpty());
  // The panel still heard the request.
  EXPECT_EQ(rig.panel.requests.size(), 1);
}

TEST(SimBridge, RepliesInFlightDieWithTheBridge) {
  tavir::VirtualClock clock;
  tavir::ScriptedPort port(clock);
  SimPanel panel;
  int reads = 0;
  port.setReadLimit([] { return 1; });
  port.onRxChar = [&] { ++reads; };
  port.open();
  {
    tavir::SimBridge bridge(panel, port, clock);
    const QByteArray f = hex(kStatusRequest);
    port.write(reinterpret_cast<const uint8_t*>(f.constData()), 8);
  }
  // Leaving the scope destroyed the bridge, which unhooked the port's write handler; no reply it
  // had scheduled arrives afterwards.
  EXPECT_FALSE(port.onWritten);
  clock.advance(500);
  EXPECT_EQ(reads, 0);
}

TEST(SimBridge, WithMatchSpeedThePanelHearsOnlyItsOwnSpeed) {
  BridgeRig rig(8);
  rig.bridge.matchSpeed = true;
  const QByteArray echo = writeReq(247, 16, 1);
  struct Step {
    int portBaud;
    bool answered;
  } steps[] = {{19200, false}, {9600, true}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.portBaud);
    rig.reads.clear();
    rig.port.setBaudRate(s.portBaud);
    rig.send(echo);
    rig.clock.advance(300);
    EXPECT_EQ(rig.reads.size(), s.answered ? 1 : 0);
  }
  // After a speed change the panel answers at the new speed only.
  rig.send(writeReq(247, reg::kLineSpeed, 6));
  // The speed write was sent with the port still at 9600 from the last step, so the panel heard it
  // and moved to code 6, 19200 baud.
  rig.clock.advance(300);
  rig.reads.clear();
  rig.send(echo);
  rig.clock.advance(300);
  EXPECT_TRUE(rig.reads.isEmpty());
  rig.port.setBaudRate(19200);
  rig.send(echo);
  rig.clock.advance(300);
  EXPECT_EQ(rig.reads.size(), 1);
}

// ---------------------------------------------------------------------------
// On a pseudo-terminal

namespace {

// Runs the event loop until pred() holds or a few seconds have passed.
bool spinUntil(const std::function<bool()>& pred, int limitMs = 3000) {
  // Events are processed in slices of up to 10 ms, with a 1 ms sleep between them. A predicate
  // that is always false therefore makes this a plain wait that still serves the event loop.
  QDeadlineTimer deadline(limitMs);
  while (!pred()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ::usleep(1000);
  }
  return true;
}

int openRaw(const QString& path) {
  // O_NONBLOCK lets drain stop when nothing is waiting, O_NOCTTY keeps the terminal from becoming
  // the test's controlling terminal, and raw mode passes every byte through unchanged.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  // Returns -1 on failure, which the caller's ASSERT_GE catches.
  if (fd < 0) return fd;
  termios t{};
  tcgetattr(fd, &t);
  cfmakeraw(&t);
  tcsetattr(fd, TCSANOW, &t);
  return fd;
}

// Reads whatever has come in on fd without waiting.
void drain(int fd, QByteArray& into) {
  // Loops until read returns 0 or -1, which on the nonblocking descriptor means nothing more is
  // waiting.
  char buf[256];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) into.append(buf, static_cast<int>(n));
}

} // namespace

TEST(PtyPanel, AnswersAProgramOnTheSlaveSide) {
  SimPanel panel;
  // The reply comes back in 3-byte pieces, 20 ms apart.
  panel.chunkSizes = {3};
  panel.chunkPauseMs = 20;
  tavir::PtyPanel pty(panel);
  QString error;
  ASSERT_TRUE(pty.open(&error)) << error.toStdString();
  ASSERT_TRUE(pty.slavePath().startsWith(QStringLiteral("/dev/"))) << pty.slavePath().toStdString();

  const int fd = openRaw(pty.slavePath());
  ASSERT_GE(fd, 0);
  QByteArray got;
  for (const char* request : {kStatusRequest, "F7 06 00 10 00 01 5D 59"}) {
    SCOPED_TRACE(request);
    const QByteArray frame = hex(request);
    got.clear();
    // Sent in two pieces, as a line may split it.
    ASSERT_EQ(::write(fd, frame.constData(), 3), 3);
    // A 20 ms gap between the two parts of the request, during which the panel side keeps running.
    spinUntil([] { return false; }, 20);
    ASSERT_EQ(::write(fd, frame.constData() + 3, 5), 5);
    // The status request gets the status block, and the write is echoed.
    const QByteArray expected = QByteArray(request) == kStatusRequest ? hex(kStatusReply) : frame;
    EXPECT_TRUE(spinUntil([&] { drain(fd, got); return got.size() >= expected.size(); }));
    EXPECT_EQ(show(got), show(expected));
  }
  // Register 16 took the written 1.
  EXPECT_EQ(panel.registers[16], 1);

  // The program closing and reopening its end must not upset the panel.
  ::close(fd);
  spinUntil([] { return false; }, 50);
  const int again = openRaw(pty.slavePath());
  ASSERT_GE(again, 0);
  const QByteArray probe = readReq(247, 40, 1);
  ASSERT_EQ(::write(again, probe.constData(), 8), 8);
  got.clear();
  // 7 bytes is the size of the one-register reply.
  EXPECT_TRUE(spinUntil([&] { drain(again, got); return got.size() >= 7; }));
  EXPECT_EQ(show(got), show(hex("F7 03 02 00 02 F1 90")));
  ::close(again);
}

TEST(PtyPanel, ServesAnIndependentModbusMaster) {
  SimPanel panel;
  tavir::PtyPanel pty(panel);
  ASSERT_TRUE(pty.open());

  // libmodbus blocks, so it runs on its own thread while this one serves.
  struct Result {
    // -2 marks a call that was never made, distinct from libmodbus's -1 for failure.
    int readRc = -2, writeRc = -2, badReadRc = -2, badReadErrno = 0;
    uint16_t regs[15] = {};
  };
  // The path is captured by value, so the thread does not reach into pty.
  auto done = std::async(std::launch::async, [path = QFile::encodeName(pty.slavePath())] {
    Result r;
    modbus_t* ctx = modbus_new_rtu(path.constData(), 9600, 'N', 8, 1);
    if (!ctx) return r;
    modbus_set_slave(ctx, 247);
    modbus_set_response_timeout(ctx, 1, 0);
    if (modbus_connect(ctx) == 0) {
      r.readRc = modbus_read_registers(ctx, 0, 15, r.regs);
      r.writeRc = modbus_write_register(ctx, reg::kArmLoop1, 1);
      r.badReadRc = modbus_read_registers(ctx, 250, 10, r.regs + 14);
      r.badReadErrno = errno;
      modbus_close(ctx);
    }
    modbus_free(ctx);
    return r;
  });
  // spinUntil keeps this thread's event loop serving the pseudo-terminal while it polls the
  // future.
  ASSERT_TRUE(spinUntil([&] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 8000));
  const Result r = done.get();
  EXPECT_EQ(r.readRc, 15);
  // The first two registers of the status block are 8 and the address 247.
  EXPECT_EQ(r.regs[0], 8);
  EXPECT_EQ(r.regs[1], 247);
  EXPECT_EQ(r.regs[7], 0x0105);
  EXPECT_EQ(r.writeRc, 1);
  EXPECT_EQ(panel.registers[reg::kArmLoop1], 1);
  // Reading 10 registers from 250 runs past the table. The panel answers exception 2, which
  // libmodbus reports as -1 with EMBXILADD.
  EXPECT_EQ(r.badReadRc, -1);
  EXPECT_EQ(r.badReadErrno, EMBXILADD);
}

TEST(PtyPanel, LinkPointsAtTheSlaveAndGoesAwayWithIt) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString link = dir.filePath(QStringLiteral("ttyTAVIR0"));
  const QString file = dir.filePath(QStringLiteral("plain"));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  SimPanel panel;
  {
    tavir::PtyPanel pty(panel);
    ASSERT_TRUE(pty.open());
    ASSERT_TRUE(QFile::link(QStringLiteral("/nonexistent"), link)); // a stale link from an earlier run
    QString error;
    ASSERT_TRUE(pty.makeLink(link, &error)) << error.toStdString();
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), pty.slavePath());
    EXPECT_FALSE(pty.makeLink(file, &error)); // never replaces a real file
    EXPECT_TRUE(QFileInfo(file).isFile());
  }
  // Destroying the PtyPanel removed its link and left the plain file in place.
  EXPECT_FALSE(QFileInfo(link).isSymLink());
  EXPECT_TRUE(QFileInfo::exists(file));
}

TEST(PtyPanel, QSerialPortOnTheLinkCanOpenAgainAndAgain) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  SimPanel panel;
  tavir::PtyPanel pty(panel);
  ASSERT_TRUE(pty.open());
  ASSERT_TRUE(pty.makeLink(dir.filePath(QStringLiteral("ttyTAVIR0"))));

  // The program opens and closes its port at will; the panel keeps the
  // pseudo-terminal alive between openings, which must not lock it out.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    QSerialPort port(pty.linkPath());
    port.setBaudRate(9600);
    ASSERT_TRUE(port.open(QIODevice::ReadWrite)) << port.errorString().toStdString();
    port.setDataTerminalReady(false);
    port.setRequestToSend(false);
    port.write(hex(kStatusRequest));
    QByteArray got;
    EXPECT_TRUE(spinUntil([&] { got += port.readAll(); return got.size() >= 35; }));
    EXPECT_EQ(show(got), show(hex(kStatusReply)));
    // The port is closed each round, so the next round checks that the link opens again.
    port.close();
  }
}

TEST(PtyPanel, HearsOnlyFramesSentAtItsOwnLineSpeed) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  SimPanel panel; // at 9600 baud from the factory
  tavir::PtyPanel pty(panel);
  ASSERT_TRUE(pty.open());
  ASSERT_TRUE(pty.makeLink(dir.filePath(QStringLiteral("ttyTAVIR0"))));
  QList<int> unheard;
  // Called for each frame heard at a speed other than the panel's, with the sender's baud.
  pty.onOtherSpeed = [&unheard](const QByteArray&, int baud) { unheard << baud; };
  QSerialPort port(pty.linkPath());
  ASSERT_TRUE(port.open(QIODevice::ReadWrite)) << port.errorString().toStdString();

  const QByteArray status = hex(kStatusRequest), toSpeed14400 = writeReq(247, reg::kLineSpeed, 5);
  const struct {
    int pcBaud;
    QByteArray request;
    QByteArray reply; // empty: none
  } steps[] = {
      {19200, status, {}},
      {9600, status, hex(kStatusReply)},
      {9600, toSpeed14400, toSpeed14400}, // echoed, and the panel moves to 14400
      {9600, status, {}},
      {14400, readReq(247, 2, 1), hex("F7 03 02 00 05 B0 52")},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.pcBaud);
    ASSERT_TRUE(port.setBaudRate(s.pcBaud));
    // The counts are taken before the write, so each step checks only what its own frame caused.
    const qsizetype heard = panel.requests.size(), told = unheard.size();
    port.write(s.request);
    QByteArray got;
    if (s.reply.isEmpty()) {
      // With no reply expected, the frame must instead be reported as heard at the PC's speed.
      EXPECT_TRUE(spinUntil([&] { return unheard.size() > told; }));
      EXPECT_EQ(unheard.value(told), s.pcBaud);
      EXPECT_EQ(panel.requests.size(), heard) << "bytes at another speed are noise to the panel";
    } else {
      EXPECT_TRUE(spinUntil([&] { got += port.readAll(); return got.size() >= s.reply.size(); }));
      EXPECT_EQ(show(got), show(s.reply));
    }
  }
}

TEST(PtyPanel, BootLoaderFramesEndWhereTheLineFallsSilentAndCanBePaced) {
  SimPanel panel;
  panel.inBootloader = true;
  tavir::PtyPanel pty(panel);
  ASSERT_TRUE(pty.open());
  const int fd = openRaw(pty.slavePath());
  ASSERT_GE(fd, 0);
  QByteArray got;
  // A flash page in pieces, then the end of the flash and an EEPROM page at
  // a line speed slow enough to measure.
  const QByteArray page = flashPage(0);
  ASSERT_EQ(::write(fd, page.constData(), 200), 200);
  ASSERT_EQ(::write(fd, page.constData() + 200, page.size() - 200), page.size() - 200);
  // The two writes make one frame, because the panel ends a frame only when the line falls silent.
  EXPECT_TRUE(spinUntil([&] { drain(fd, got); return got.size() >= 2; }));
  EXPECT_EQ(show(got), kAck);
  // Pages 1 to 119 go straight to the boot loader, so the flash is whole before the EEPROM page is
  // sent.
  for (int p = 1; p < 120; ++p) ASSERT_TRUE(panel.bootloader.respond(flashPage(p)) == hex(kAck));

  panel.bootloader.lineBaud = 1200; // 19 bytes and the 2 of the answer: 175 ms
  got.clear();
  const QByteArray e = eepromPage(3);
  QElapsedTimer sent;
  sent.start();
  ASSERT_EQ(::write(fd, e.constData(), e.size()), e.size());
  EXPECT_TRUE(spinUntil([&] { drain(fd, got); return got.size() >= 2; }));
  // 170 leaves a little slack under the 175 ms that 21 bytes take at 1200 baud, at 10 bits a byte.
  EXPECT_GE(sent.elapsed(), 170);
  EXPECT_EQ(show(got), kAck);
  EXPECT_EQ(panel.bootloader.eepromPagesTaken, QList<int>({3}));
  ::close(fd);
}
