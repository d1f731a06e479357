/*
 * Keeps one row per function code and request kind, and hands a good reply to its row only when
 * the reply carries as far as that row reads; a shorter reply is logged as a bad length.
 */
#include "edition_v102/reply_decoder_v102.h"

#include "common/texts.h"

#include <algorithm>

namespace tavir::v102 {

namespace {
constexpr int kCrcSize = 2;
constexpr uint8_t kReadHolding = 0x03;
constexpr int kByteCountAt = 2;
} // namespace

void ReplyDecoder::add(uint8_t function, int requestKind, int reach, Row row) {
  rows_[{function, requestKind}] = Entry{reach, std::move(row)};
}

int ReplyDecoder::carried(const ReplyView& reply) {
  // For example, a 9-byte reply leaves 7 positions once its two CRC bytes are taken off, while a
  // reply of fewer than two bytes gives 0 rather than a negative reach.
  const int reach = std::max(0, reply.count - kCrcSize);
  // A function-03 reply holds no more than the registers it carries whole.
  if (reach > kByteCountAt && reply.bytes[1] == kReadHolding) return registers(reply.registersCarried());
  return reach;
}

void ReplyDecoder::DecodeReply(const ReplyView& reply, uint8_t requestKind, ExchangeLog& log) const {
  const uint8_t function = reply.bytes[1];
  auto row = rows_.find({function, requestKind});
  if (row == rows_.end()) row = rows_.find({function, kAnyKind});
  if (row == rows_.end()) return;
  if (carried(reply) < row->second.reach) {
    log.add(text::kBadLength);
    return;
  }
  row->second.row(reply);
}

} // namespace tavir::v102
