// The replies that belong to the parameter and calibration frames, picked by
// their function code and the kind their request was stored under:
//   03 rkCalibration  the value box and the loop-resistance line
//   03 rkParameters   the parameter block into the frame's controls
//   03 rkLoopTypes    the loop-type labels, then Timer4 (the block read)
//   06 rkLatchWrite   Timer5 (the block read again)
// Any other reply is not theirs and is left alone.
#pragma once
#include "link/link_state.h"

#include <cstdint>

namespace tavir::v102 {

class CalibrationPage;
class ProgrammingPage;
class TFrame2;

// True when the reply was one of the frames'.
bool DecodeFrameReply(TFrame2& frame, ProgrammingPage& programming, CalibrationPage& calibration,
                      const ReplyView& reply, uint8_t requestKind);

} // namespace tavir::v102
