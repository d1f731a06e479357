/*
 * Makes every link mode except cyclic status polling end its sequence on a failed exchange and
 * dump a bad-CRC reply.
 */
#include "edition_v103_01/transaction_rules_v103_01.h"

#include "link/link_state.h"

namespace tavir {

bool TransactionRulesV10301::failureEndsSequence(uint8_t mode) const { return mode != lmCyclicStatus; }

bool TransactionRulesV10301::dumpsBadReply(uint8_t mode) const { return mode != lmCyclicStatus; }

} // namespace tavir
