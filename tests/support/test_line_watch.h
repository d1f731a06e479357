// Watches the line of a V1.03 window as a protocol analyser would: a frame
// written while a reply is awaited, a success line over a reply that is not
// the panel's answer to the request in the log, a reply wait that did not
// count from its own frame, register 71 written with more than one bit
// changed. Each is kept as a fault, with its moment.
#pragma once
#include "common/register_map.h"
#include "common/texts.h"
#include "test_window_rig.h"

#include <QPlainTextEdit>
#include <bit>

namespace tavir::test {

class LineWatch {
public:
  explicit LineWatch(WindowRig& rig) : rig_(rig) {
    auto toPanel = rig.port.onWritten;
    rig.port.onWritten = [this, toPanel](const QByteArray& frame) {
      heard(frame);
      toPanel(frame);
    };
    QObject::connect(rig.form.TeMemo1, &QPlainTextEdit::textChanged, [this] { logged(); });
  }

  QStringList faults;
  int successes = 0; // "ОК." lines checked against the panel's answer

private:
  void fault(const QString& what) { faults.append(QStringLiteral("%1 ms: ").arg(rig_.clock.nowMs()) + what); }

  void heard(const QByteArray& frame) {
    if (rig_.form.link().Timer_Rx().enabled()) fault("frame written while a reply is awaited: " + hex(frame));
    lastFrame_ = frame;
    lastWrittenAt_ = rig_.clock.nowMs();
    // What the panel will answer, worked out on a copy of it.
    SimPanel copy = rig_.sim;
    answer_.clear();
    for (const ReplyPiece& piece : copy.respond(frame)) answer_ += piece.bytes;
    const bool toPanel = static_cast<uint8_t>(frame[0]) == rig_.sim.address() || rig_.sim.answerAnyAddress;
    if (toPanel && frame.size() == 8 && frame[1] == 0x06 && frame[2] == 0 && frame[3] == reg::kControlMatrix) {
      const uint16_t value = static_cast<uint16_t>(static_cast<uint8_t>(frame[4]) << 8 | static_cast<uint8_t>(frame[5]));
      if (std::popcount(static_cast<unsigned>(value ^ rig_.sim.registers[reg::kControlMatrix])) > 1)
        fault(QStringLiteral("register 71 written with %1 over %2").arg(value).arg(rig_.sim.registers[reg::kControlMatrix]));
    }
  }

  void logged() {
    const QStringList lines = rig_.log();
    if (lines.isEmpty()) return;
    const bool success = lines.last() == text::kOk;
    if (success && !successShown_) checkSuccess(lines);
    successShown_ = success;
    if (lines.last() == text::kTimeOut) {
      const long long waited = rig_.clock.nowMs() - lastWrittenAt_;
      if (waited != rig_.form.link().Timer_Rx().interval())
        fault(QStringLiteral("time-out %1 ms after its frame, its wait %2 ms").arg(waited).arg(rig_.form.link().Timer_Rx().interval()));
    }
  }

  void checkSuccess(const QStringList& lines) {
    ++successes;
    if (!lines.contains(text::kTxPrefix + hex(lastFrame_) + ' '))
      fault("success logged for a request other than the last frame " + hex(lastFrame_));
    QString received;
    bool inReply = false;
    for (const QString& line : lines) {
      if (line.startsWith(text::kRxPrefix) && line != text::kLogRx) {
        inReply = true;
        received += line.mid(text::kRxPrefix.size());
      } else if (inReply && line.startsWith(text::kRxContinuation)) {
        received += line.mid(text::kRxContinuation.size());
      } else {
        inReply = false;
      }
    }
    if (received.trimmed() != hex(answer_))
      fault("success over " + received.trimmed() + ", the panel's answer to " + hex(lastFrame_) + " being " +
            hex(answer_));
  }

  WindowRig& rig_;
  QByteArray lastFrame_, answer_;
  long long lastWrittenAt_ = 0;
  bool successShown_ = false;
};

} // namespace tavir::test
