// The end of a failed exchange by edition: the shared end of transaction
// asks each edition's rules whether the sequence ends, whether a spoilt
// reply is shown, and what is counted.
#include "edition_v103/transaction_rules_v103.h"
#include "test_link_rig.h"

#include <gtest/gtest.h>

using namespace tavir;
using namespace tavir::test;

namespace {

enum class Edition { V10301, V103 };

LinkRig::Rules rulesOf(Edition e) {
  if (e == Edition::V103)
    return [](LinkState& s, StatusPanels& p) { return std::make_unique<TransactionRulesV103>(s, p); };
  return [](LinkState&, StatusPanels&) { return std::make_unique<TransactionRulesV10301>(); };
}

const QString kBadCrcReply = QStringLiteral("RX : 0C 03 02 00 08 00 00 ");
const QString kRefusedReply = "RX : " + hex(readReply(13, {8})) + " ";

} // namespace

TEST(EditionRules, FailedExchangeByModeFailureAndEdition) {
  struct Case {
    Edition edition;
    uint8_t mode;
    Failure failure;
    uint8_t modeAfter;
    QStringList log; // after the TX line
    QString panel3;
  } cases[] = {
      // A write sequence: V1.03-01 ends it, V1.03 runs its next step.
      {Edition::V10301, lmUnlockWrite, Failure::TimeOut, lmIdle, {"RX :", "   : TIME OUT."}},
      {Edition::V103, lmUnlockWrite, Failure::TimeOut, lmUnlockWrite, {"RX :", "   : TIME OUT."}},
      {Edition::V10301, lmAdcLoop1, Failure::BadCrc, lmIdle, {kBadCrcReply, "   : CRC ERROR."}},
      {Edition::V103, lmAdcLoop1, Failure::BadCrc, lmAdcLoop1, {kBadCrcReply, "   : CRC ERROR."}},
      {Edition::V10301, lmWriteThenReload, Failure::Refused, lmIdle,
       {kRefusedReply, "   : ОШИБКА."}},
      {Edition::V103, lmWriteThenReload, Failure::Refused, lmWriteThenReload,
       {kRefusedReply, "   : ОШИБКА."}},
      // Polling goes on in both; only V1.03 shows a spoilt reply and counts.
      {Edition::V10301, lmCyclicStatus, Failure::TimeOut, lmCyclicStatus, {"RX :", "   : TIME OUT."}},
      {Edition::V103, lmCyclicStatus, Failure::TimeOut, lmCyclicStatus, {"RX :", "   : TIME OUT."},
       "TimeOut Errors : 00001         CRC Errors : 00000"},
      {Edition::V10301, lmCyclicStatus, Failure::BadCrc, lmCyclicStatus, {"RX :", "   : CRC ERROR."}},
      {Edition::V103, lmCyclicStatus, Failure::BadCrc, lmCyclicStatus, {kBadCrcReply, "   : CRC ERROR."},
       "TimeOut Errors : 00000         CRC Errors : 00001"},
      {Edition::V103, lmCyclicStatus, Failure::Refused, lmCyclicStatus,
       {kRefusedReply, "   : ОШИБКА."}},
      // A one-shot request simply ends.
      {Edition::V10301, lmIdle, Failure::TimeOut, lmIdle, {"RX :", "   : TIME OUT."}},
      {Edition::V103, lmIdle, Failure::TimeOut, lmIdle, {"RX :", "   : TIME OUT."}},
      // The search goes on to the next address in both.
      {Edition::V10301, lmSearch, Failure::BadCrc, lmSearch, {"RX :"}},
      {Edition::V103, lmSearch, Failure::TimeOut, lmSearch, {"RX :"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.edition == Edition::V103 ? "V1.03" : "V1.03-01") << " mode "
                                    << int(c.mode) << " failure " << int(c.failure));
    LinkRig rig(rulesOf(c.edition));
    rig.state.LinkMode = c.mode;
    rig.state.DeviceAddress = 12;
    rig.link.SendReadRegisters(0, 1);
    if (c.failure == Failure::BadCrc) rig.replyAfter(10, bytes({0x0C, 0x03, 0x02, 0x00, 0x08, 0x00, 0x00}));
    if (c.failure == Failure::Refused) rig.replyAfter(10, readReply(13, {8})); // from another address
    rig.clock.advanceUntil([&] { return !rig.link.Timer_Rx().enabled(); }, 10000);
    EXPECT_EQ(rig.state.LinkMode, c.modeAfter);
    EXPECT_EQ(rig.log.lines.mid(1), c.log);
    EXPECT_EQ(rig.panels.panel(3), c.panel3);
    EXPECT_FALSE(rig.log.lines.contains("   : ОК."));
    // What runs next: the sequence's next step, or nothing.
    EXPECT_EQ(rig.link.Timer_Programm().enabled(), c.modeAfter != lmIdle);
  }
}

TEST(EditionRules, PollingCountersWrapAfter65535) {
  LinkRig rig(rulesOf(Edition::V103));
  rig.state.LinkMode = lmCyclicStatus;
  rig.state.TimeoutErrorCount = 65535;
  rig.link.SendReadRegisters(0, 15);
  rig.clock.advance(600);
  EXPECT_EQ(rig.panels.panel(3), "TimeOut Errors : 00000         CRC Errors : 00000");
}

TEST(EditionRules, AOneByteReplyIsReadNoFurtherThanItsByte) {
  // One byte carries no function code: whatever the buffer holds past it,
  // an exception's code here, is no part of the reply.
  for (Edition e : {Edition::V10301, Edition::V103}) {
    LinkRig rig(rulesOf(e));
    rig.link.SendWriteRegister(16, 1);
    rig.state.FrameBuffer[1] = 0x86;
    rig.replyAfter(20, bytes({0xF7}));
    rig.clock.advance(1000);
    EXPECT_EQ(rig.log.lines.mid(1), QStringList({"RX : F7 ", "   : CRC ERROR."})) << int(e);
  }
}
