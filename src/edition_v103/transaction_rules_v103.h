// Edition V1.03 lets every sequence run on past a failed exchange (only the
// search ends, after its last address), shows every bad reply, and counts
// the time-outs and CRC errors of cyclic polling in status panel 3.
#pragma once
#include "link/link_state.h"
#include "link/link_views.h"
#include "link/transaction_rules.h"

namespace tavir {

class TransactionRulesV103 : public TransactionRules {
public:
  TransactionRulesV103(LinkState& state, StatusPanels& panels) : s_(state), panels_(panels) {}
  bool failureEndsSequence(uint8_t mode) const override;
  bool dumpsBadReply(uint8_t mode) const override;
  void failed(uint8_t mode, Failure failure) override;

private:
  LinkState& s_;
  StatusPanels& panels_;
};

} // namespace tavir
