/*
 * Routes a reply to the parameter frame or a page, first by its function byte, then by the request
 * kind it was stored under.
 */
#include "edition_v102/frame_replies_v102.h"

#include "edition_v102/calibration_page_v102.h"
#include "edition_v102/link_state_v102.h"
#include "edition_v102/param_frame_v102.h"
#include "edition_v102/programming_page_v102.h"

namespace tavir::v102 {

namespace {
constexpr uint8_t kRead = 0x03;
constexpr uint8_t kWrite = 0x06;
} // namespace

bool DecodeFrameReply(TFrame2& frame, ProgrammingPage& programming, CalibrationPage& calibration,
                      const ReplyView& reply, uint8_t requestKind) {
  const uint8_t function = reply.bytes[1];
  if (function == kRead) {
    switch (requestKind) {
    case rkCalibration:
      calibration.DecodeCalibrationValue(reply);
      return true;
    case rkParameters:
      frame.DecodeParameterBlock(reply);
      return true;
    case rkLoopTypes:
      // Timer4 starts only when the loop types decoded; the reply counts as taken either way.
      if (frame.DecodeLoopTypes(reply)) programming.Timer4().setEnabled(true);
      return true;
    default:
      return false;
    }
  }
  // The echo is not looked into: the panel has taken the latch.
  if (function == kWrite && requestKind == rkLatchWrite) {
    programming.Timer5().setEnabled(true);
    return true;
  }
  // A write echo under any other kind, and any other function, is left to the caller.
  return false;
}

} // namespace tavir::v102
