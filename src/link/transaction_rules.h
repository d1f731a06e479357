// What an edition decides about a failed exchange: the end of a transaction
// is shared, these few answers are the edition's own.
#pragma once
#include <cstdint>

namespace tavir {

enum class Failure { TimeOut, BadCrc, Refused };

class TransactionRules {
public:
  virtual ~TransactionRules() = default;
  // A failed exchange while this sequence runs ends it.
  virtual bool failureEndsSequence(uint8_t mode) const = 0;
  // A reply with a bad CRC is shown in the log in this mode.
  virtual bool dumpsBadReply(uint8_t mode) const = 0;
  // Told of every failed exchange after its log line; counters live here.
  virtual void failed(uint8_t /*mode*/, Failure /*failure*/) {}
};

} // namespace tavir
