// DecodeReply of edition V.1.02: what a good reply does, chosen by its
// function code and by the kind its request was stored under. The modules
// that send requests add the rows for their replies; a reply without a row
// changes nothing. The link itself logs the exception replies 0x83 and 0x86
// and, whatever the row did, enables the command groups and clears the kind.
#pragma once
#include "link/link_state.h"

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

namespace tavir::v102 {

class ReplyDecoder {
public:
  using Row = std::function<void(const ReplyView& reply)>;
  // A row for every kind: the function code alone decides.
  static constexpr int kAnyKind = -1;

  // A later row for the same function and kind replaces the earlier one.
  void add(uint8_t function, int requestKind, Row row);
  // A row for the exact kind goes before one for any kind.
  void DecodeReply(const ReplyView& reply, uint8_t requestKind) const;

private:
  std::map<std::pair<uint8_t, int>, Row> rows_;
};

} // namespace tavir::v102
