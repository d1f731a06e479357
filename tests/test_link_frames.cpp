// Request frames, CRC and reply waits as they reach the wire and the log.
#include "common/format.h"
#include "test_link_rig.h"

#include <gtest/gtest.h>

using namespace tavir;
using namespace tavir::test;

// The CRC is sent low byte first, so 0x5811 reaches the wire as 11 58 at the end of the read frame
// below. With no bytes at all, the CRC keeps its starting value 0xFFFF.
TEST(Crc16Modbus, KnownFramesAndNoBytes) {
  const uint8_t read[] = {0xF7, 0x03, 0x00, 0x00, 0x00, 0x0F};
  EXPECT_EQ(Crc16Modbus(read, 6), 0x5811);
  const uint8_t write[] = {0xF7, 0x06, 0x00, 0x10, 0x00, 0x01};
  EXPECT_EQ(Crc16Modbus(write, 6), 0x595D);
  EXPECT_EQ(Crc16Modbus(nullptr, 0), 0xFFFF);
}

// ByteToHex gives two upper-case digits. FormatZeroPadded pads on the left up to the width but
// never cuts a longer number, so 1234 at width 3 keeps all four digits.
TEST(Format, HexAndZeroPadding) {
  EXPECT_EQ(ByteToHex(0x0A), "0A");
  EXPECT_EQ(ByteToHex(0xF7), "F7");
  EXPECT_EQ(FormatZeroPadded(5, 3), "005");
  EXPECT_EQ(FormatZeroPadded(247, 3), "247");
  EXPECT_EQ(FormatZeroPadded(1234, 3), "1234");
  EXPECT_EQ(FormatZeroPadded(7, 0), "7");
  EXPECT_EQ(FormatZeroPadded(3, 2), "03");
  EXPECT_EQ(FormatZeroPadded(-1, 5), "65535"); // taken as unsigned 16-bit
}

struct FrameCase {
  const char* what;
  bool read;
  uint16_t a, b;
  const char* wire;
  int expected;
};

TEST(RequestFrames, WireLogAndExpectedLength) {
  // A read expects 5 + 2 × registers bytes: address, function and count byte, then the data, then
  // two CRC bytes. So 15 registers give 35, 69 give 143 and 74 give 153. A count of 0 is taken as
  // 1, giving 7, and a write expects its 8-byte echo.
  const FrameCase cases[] = {
      {"read 15 from 0", true, 0, 15, "F7 03 00 00 00 0F 11 58", 35},
      {"write 1 to 16", false, 16, 1, "F7 06 00 10 00 01 5D 59", 8},
      {"read 0 registers counts as 1", true, 0, 0, "F7 03 00 00 00 00 51 5C", 7},
      {"read 69", true, 0, 69, nullptr, 143},
      {"read 74", true, 0, 74, nullptr, 153},
  };
  for (const auto& c : cases) {
    LinkRig rig;
    if (c.read)
      rig.link.SendReadRegisters(c.a, c.b);
    else
      rig.link.SendWriteRegister(c.a, c.b);
    ASSERT_EQ(rig.port.written.size(), 1) << c.what;
    const QString wire = hex(rig.port.written[0]);
    if (c.wire) {
      EXPECT_EQ(wire, c.wire) << c.what;
      // Each request resets the log to its own TX line and an empty RX line. The log turns red
      // while the reply timer runs.
      EXPECT_EQ(rig.log.lines, QStringList({"TX : " + wire + " ", "RX :"})) << c.what;
    }
    EXPECT_EQ(rig.state.ExpectedReplyLength, c.expected) << c.what;
    EXPECT_EQ(rig.log.color, LogColor::Red) << c.what;
    EXPECT_TRUE(rig.link.Timer_Rx().enabled()) << c.what;
  }
}

// The wait is 3000, 1500 and 700 ms for codes 0 to 2, and 500 ms from code 3 up, for reads and
// writes alike. The extra delay adds 4000 ms, so code 3 with it gives 4500.
TEST(RequestFrames, ReplyWaitByLineSpeedAndExtraDelay) {
  struct Case {
    uint8_t baud;
    bool extra;
    int ms;
  } cases[] = {{0, false, 3000}, {1, false, 1500}, {2, false, 700}, {3, false, 500}, {4, false, 500},
               {5, false, 500},  {6, false, 500},  {7, false, 500}, {0, true, 7000}, {3, true, 4500}};
  for (const auto& c : cases) {
    for (bool read : {false, true}) {
      LinkRig rig;
      rig.state.BaudCode = c.baud;
      rig.state.ExtraReplyWait = c.extra;
      if (read)
        rig.link.SendReadRegisters(0, 15);
      else
        rig.link.SendWriteRegister(16, 1);
      EXPECT_EQ(rig.link.Timer_Rx().interval(), c.ms) << int(c.baud) << " extra " << c.extra << " read " << read;
    }
  }
}

// A search probe waits 150 ms even at code 0, which would otherwise wait 3000. The extra delay
// still adds its 4000.
TEST(RequestFrames, SearchProbeWaitsTheSearchDelayPlusExtra) {
  for (bool extra : {false, true}) {
    LinkRig rig;
    rig.state.LinkMode = lmSearch;
    rig.state.BaudCode = 0;
    rig.state.ExtraReplyWait = extra;
    rig.link.SendReadRegisters(0, 1);
    EXPECT_EQ(rig.link.Timer_Rx().interval(), extra ? 4150 : 150);
  }
}

TEST(RequestFrames, EachRequestClearsTheLogOfTheLastExchange) {
  LinkRig rig;
  rig.link.SendReadRegisters(0, 15);
  rig.replyAfter(10, readReply(247, std::vector<uint16_t>(15, 0)));
  rig.clock.advance(100);
  ASSERT_GT(rig.log.lines.size(), 2);
  rig.link.SendWriteRegister(16, 1);
  EXPECT_EQ(rig.log.lines.size(), 2);
  EXPECT_EQ(rig.log.lines[1], "RX :");
}
