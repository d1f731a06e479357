// A request as a value: what goes on the line and how its reply is taken.
// Handlers and sequence steps describe their requests this way and hand them
// to the link's one send path.
#pragma once
#include "common/register_map.h"

#include <cstdint>
#include <optional>

namespace tavir {

struct Request {
  static constexpr uint8_t kRead = 0x03;
  static constexpr uint8_t kWrite = 0x06;

  uint8_t function = kRead;
  uint16_t first = 0;  // register, or first register
  uint16_t second = 0; // value, or register count
  // The kind the reply is decoded as; none keeps the kind already stored
  // (a sequence started with its own kind).
  std::optional<uint8_t> kind;
  // The reply re-fills option controls or link settings: the option
  // handlers keep still until it has been handled.
  bool loadsParams = false;

  static constexpr Request read(reg::Block block, std::optional<uint8_t> kind, bool loadsParams = false) {
    return {kRead, block.first, block.count, kind, loadsParams};
  }
  static constexpr Request write(uint16_t reg, uint16_t value, std::optional<uint8_t> kind, bool loadsParams = false) {
    return {kWrite, reg, value, kind, loadsParams};
  }
};

} // namespace tavir
