#include "sim_bridge.h"

#include <algorithm>

namespace tavir {

SimBridge::SimBridge(SimPanel& panel, ScriptedPort& port, VirtualClock& clock)
    : panel_(panel), port_(port), clock_(clock) {
  port_.onWritten = [this](const QByteArray& frame) { heard(frame); };
}

SimBridge::~SimBridge() {
  *alive_ = false;
  port_.onWritten = nullptr;
}

void SimBridge::strayBytesEvery(int ms, const QByteArray& bytes) {
  noise_ = clock_.createTimer("noise", ms);
  noise_->setOnTimer([this, bytes] { port_.deliver(bytes); });
  noise_->setEnabled(true);
}

void SimBridge::heard(const QByteArray& frame) {
  // One write is one frame: the program sends a frame in a single burst and
  // then falls silent, which is what ends an RTU frame on a real line.
  if (matchSpeed && port_.baudRate() != SimPanel::baudOfCode(panel_.baudCode())) return;
  const QList<ReplyPiece> reply = panel_.respond(frame);
  long long at = lineTimeMs;
  if (panel_.inBootloader) {
    // Written in one go, the frame starts on the line now; the loader's
    // answer is not back before frame and answer have crossed it.
    qsizetype answerBytes = 0;
    for (const ReplyPiece& piece : reply) answerBytes += piece.bytes.size();
    if (answerBytes > 0) at = std::max<long long>(at, panel_.bootloader.answerDueMs(frame.size(), answerBytes));
  }
  for (const ReplyPiece& piece : reply) {
    at += piece.delayMs;
    clock_.callAfter(at, [alive = alive_, port = &port_, bytes = piece.bytes] {
      if (*alive) port->deliver(bytes);
    });
  }
}

} // namespace tavir
