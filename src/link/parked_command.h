// A command handler parked behind a reply that is still awaited: the timer's
// next tick replays it, once. A replay that returns before reaching its gate
// must not go on repeating the click at every tick.
#pragma once
#include "platform/timer.h"

#include <functional>
#include <utility>

namespace tavir {

inline void ParkOnTimer(Timer& timer, std::function<void()> handler) {
  timer.setOnTimer([&timer, handler = std::move(handler)] {
    timer.setEnabled(false);
    handler();
  });
}

} // namespace tavir
