#include "edition_v102/reply_decoder_v102.h"

namespace tavir::v102 {

void ReplyDecoder::add(uint8_t function, int requestKind, Row row) { rows_[{function, requestKind}] = std::move(row); }

void ReplyDecoder::DecodeReply(const ReplyView& reply, uint8_t requestKind) const {
  const uint8_t function = reply.bytes[1];
  auto row = rows_.find({function, requestKind});
  if (row == rows_.end()) row = rows_.find({function, kAnyKind});
  if (row != rows_.end()) row->second(reply);
}

} // namespace tavir::v102
