#include "sim_bridge.h"

namespace tavir {

SimBridge::SimBridge(SimPanel& panel, ScriptedPort& port, VirtualClock& clock)
    : panel_(panel), port_(port), clock_(clock) {
  port_.onWritten = [this](const QByteArray& frame) { heard(frame); };
}

SimBridge::~SimBridge() {
  *alive_ = false;
  port_.onWritten = nullptr;
}

void SimBridge::heard(const QByteArray& frame) {
  // One write is one frame: the program sends a frame in a single burst and
  // then falls silent, which is what ends an RTU frame on a real line.
  if (matchSpeed && port_.baudRate() != SimPanel::baudOfCode(panel_.baudCode())) return;
  long long at = lineTimeMs;
  for (const ReplyPiece& piece : panel_.respond(frame)) {
    at += piece.delayMs;
    clock_.callAfter(at, [alive = alive_, port = &port_, bytes = piece.bytes] {
      if (*alive) port->deliver(bytes);
    });
  }
}

} // namespace tavir
