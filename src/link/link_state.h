// The link's state: one instance lives as long as the program and every
// handler, the reply side and the scheduler share it. Names follow the panel
// tool's own vocabulary so that a reader can match them with the protocol notes.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>

namespace tavir {

// Background step-machine states
enum LinkModeValue : uint8_t {
  lmIdle = 0,
  lmUnlockWrite = 1,
  lmWriteTarget = 2,
  lmUnlockReset = 3,
  lmFactoryReset = 4,
  lmReloadAfterReset = 5,
  lmWriteThenReload = 7,
  lmReloadParameters = 8,
  lmAdcLoop1 = 32,
  lmAdcLoop2 = 33,
  lmAdcLoop3 = 34,
  lmAdcLoop4 = 35,
  lmResistance = 36,
  lmMatrixRead = 48,
  lmMatrixWrite = 49,
  lmMatrixReload = 50,
  lmUpgrade = 250,
  lmSearch = 254,
  lmCyclicStatus = 255,
};

// Kinds of the outstanding request; the dispatcher picks the decoder by it.
enum RequestKindValue : uint8_t {
  rkNone = 0,
  rkAddressWrite = 1,
  rkBaudWrite = 2,
  rkStatus = 3,
  rkParameters = 5,
  rkPlainWrite = 6,
  rkAdcLoop1 = 30,
  rkAdcLoop2 = 31,
  rkAdcLoop3 = 32,
  rkAdcLoop4 = 33,
  rkAdcSupply = 34,
  rkSetpoint = 35,
  rkResistance = 36,
  rkDelayWrite = 40,
  rkDelayBlock = 41,
  rkSpecialBlock = 42,
  // Edition V1.03-01: the matrix sequence's read of register 71, whose value
  // the write step then changes by one bit.
  rkMatrixValue = 43,
  rkBootloader = 200,
  rkSearchProbe = 254,
  rkFailed = 255,
};

// A function-03 reply's registers: register k at bytes 3 + 2k (high) and
// 4 + 2k (low). Callers keep within the bytes the reply's byte count vouches for.
struct ReplyView {
  const uint8_t* bytes;
  int count;
  uint8_t byteCount() const { return bytes[2]; }
  uint16_t reg(int k) const { return static_cast<uint16_t>(bytes[3 + 2 * k] << 8 | bytes[4 + 2 * k]); }
  uint8_t low(int k) const { return bytes[4 + 2 * k]; }
  uint8_t high(int k) const { return bytes[3 + 2 * k]; }
  // A function-03 reply of exactly n registers, whole: its byte count and
  // its length both say so.
  bool holdsRegisters(int n) const { return count == 2 * n + 5 && bytes[2] == 2 * n; }
  // The registers it carries whole: no more than its byte count says and its
  // length holds; an odd byte count leaves its last byte unused.
  int registersCarried() const {
    const int data = std::min<int>(bytes[2], count - 5);
    return data > 0 ? data / 2 : 0;
  }
};

// The request on the line, kept apart from the frame buffer the reply is read
// into, so the reply can be held against it.
struct SentRequest {
  uint8_t address = 0;
  uint8_t function = 0;
  uint16_t first = 0;  // register, or first register
  uint16_t second = 0; // value written, or register count
};

struct LinkState {
  static constexpr int kFrameBufferSize = 1028; // room for a boot-loader page frame

  std::array<uint8_t, kFrameBufferSize> FrameBuffer{}; // request, then its reply
  uint8_t DeviceAddress = 0;
  uint8_t BaudCode = 0;
  uint16_t RxCount = 0;
  uint8_t ExpectedReplyLength = 0;
  uint8_t ParamsLoading = 0;
  uint8_t RequestKind = rkNone;
  uint8_t CommandDeferred = 0;
  uint8_t LinkMode = lmIdle;
  uint8_t SavedLinkMode = lmIdle;
  uint16_t SearchReplyWait = 150;
  uint16_t TargetRegister = 83;
  uint16_t TargetValue = 0;
  // The setpoint radios choose their register here, not in TargetRegister, so
  // a setpoint write can never land on a register a programming-tab sequence
  // left behind (the device type, say); the setpoint write copies it across.
  uint16_t SetpointRegister = 83;
  uint16_t MatrixValue = 0;
  uint16_t MatrixMask = 0;
  int16_t MatrixSet = 0;
  uint16_t ScrollRegister = 0;
  uint16_t ScrollValue = 0;
  uint8_t ScrollKind = 0;
  uint16_t TimeoutErrorCount = 0;
  uint16_t CrcErrorCount = 0;
  uint8_t UpgradeErrorCount = 0;
  SentRequest Outstanding;
  // Settings the window keeps here for the link to read.
  bool ExtraReplyWait = false; // "ДОП. ЗАДЕРЖКА ОЖИДАНИЯ ОТВЕТА" lengthens every reply wait
  uint8_t PcBaudCode = 3;      // the PC port's speed index, as checked in the BaudRate menu

  ReplyView reply() const { return {FrameBuffer.data(), RxCount}; }
  uint8_t replyByteCount() const { return reply().byteCount(); }
  uint16_t replyRegister(int k) const { return reply().reg(k); }
  uint8_t replyLow(int k) const { return reply().low(k); }
  uint8_t replyHigh(int k) const { return reply().high(k); }
};

} // namespace tavir
