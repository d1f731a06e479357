/*
 * Only cyclic status polling counts failures: each time-out or bad CRC bumps its counter, and
 * status panel 3 is rewritten with both counts, zero-padded to five digits.
 */
#include "edition_v103/transaction_rules_v103.h"

#include "common/format.h"
#include "common/texts.h"

namespace tavir {

bool TransactionRulesV103::failureEndsSequence(uint8_t) const { return false; }

bool TransactionRulesV103::dumpsBadReply(uint8_t) const { return true; }

void TransactionRulesV103::failed(uint8_t mode, Failure failure) {
  if (mode != lmCyclicStatus) return;
  if (failure == Failure::TimeOut)
    ++s_.TimeoutErrorCount; // wraps to 0 after 65535
  else if (failure == Failure::BadCrc)
    ++s_.CrcErrorCount;
  else
    return; // a refused reply is neither
  // For example, 7 time-outs and no CRC errors show as 00007 and 00000.
  panels_.setPanel(3, text::errorCounters(FormatZeroPadded(s_.TimeoutErrorCount, 5), FormatZeroPadded(s_.CrcErrorCount, 5)));
}

} // namespace tavir
