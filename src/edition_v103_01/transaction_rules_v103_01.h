// Edition V1.03-01 ends a write, ADC or matrix sequence, and a one-shot
// request, at its first failed exchange; cyclic polling reports the failure
// and goes on, without showing a reply whose CRC failed.
#pragma once
#include "link/transaction_rules.h"

namespace tavir {

class TransactionRulesV10301 : public TransactionRules {
public:
  bool failureEndsSequence(uint8_t mode) const override;
  bool dumpsBadReply(uint8_t mode) const override;
};

} // namespace tavir
