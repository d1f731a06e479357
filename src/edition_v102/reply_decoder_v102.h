// DecodeReply of edition V.1.02: what a good reply does, chosen by its
// function code and by the kind its request was stored under. The modules
// that send requests add the rows for their replies; a reply without a row
// changes nothing. The link itself logs the exception replies 0x83 and 0x86
// and, whatever the row did, enables the command groups and clears the kind.
//
// Each row says how far into its reply it reads; a reply that does not carry
// that far is not handed to the row (whatever lies beyond it is a CRC or an
// earlier reply's bytes): the log says the length is wrong, and the controls
// the row would fill keep what they show.
#pragma once
#include "link/link_state.h"
#include "link/link_views.h"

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

  // How far a row reads, in reply positions from the address byte on: the
  // first n registers of a function-03 reply, or the six bytes a write's
  // echo repeats; a row that looks at nothing but the function code.
  static constexpr int registers(int n) { return 3 + 2 * n; }
  static constexpr int kEcho = 6;
  static constexpr int kFunctionOnly = 2;

  // A later row for the same function and kind replaces the earlier one.
  void add(uint8_t function, int requestKind, int reach, Row row);
  void add(uint8_t function, int requestKind, Row row) { add(function, requestKind, kFunctionOnly, std::move(row)); }
  // A row for the exact kind goes before one for any kind.
  void DecodeReply(const ReplyView& reply, uint8_t requestKind, ExchangeLog& log) const;

  // The positions of a reply that hold what the panel sent: none of its CRC,
  // and of a function-03 reply nothing past what its byte count vouches for.
  static int carried(const ReplyView& reply);

private:
  struct Entry {
    int reach;
    Row row;
  };
  std::map<std::pair<uint8_t, int>, Entry> rows_;
};

} // namespace tavir::v102
