// The link state of edition V.1.02: one instance lives as long as the
// program. Requests are built and sent from TxBuffer; the reply is gathered
// in RxBuffer chunk by chunk.
#pragma once
#include <array>
#include <cstdint>

namespace tavir::v102 {

// What the outstanding request is; its reply is decoded by it. Stored by the
// requesting handler after the send, back to rkStatus after every transaction.
enum RequestKindV102 : uint8_t {
  rkStatus = 0,
  rkCalibration = 1,
  rkParameters = 2,
  rkEncryptor = 3,
  rkLoopTypes = 4,
  rkLatchWrite = 5,
  rkDiagnostics = 6,
  rkSessionKey = 7,
  rkBaudWrite = 8,
  rkAddressWrite = 9,
};

struct LinkStateV102 {
  static constexpr int kBufferSize = 256;
  using Buffer = std::array<uint8_t, kBufferSize>;

  // The request as sent; each received chunk also passes through it on its
  // way to RxBuffer, so once a reply has begun it no longer holds the request.
  Buffer TxBuffer{};
  // The reply as received, CRC in the last two bytes.
  Buffer RxBuffer{};
  int RxWritePtr = 0;   // where the next received byte goes in RxBuffer
  int32_t RxCount = 0;  // bytes received in this transaction; 0 = none
  uint8_t DeviceAddress = 0;
  uint8_t BaudCode = 0; // the panel's line speed, 0..5 = 1200..19200
  uint8_t RequestKind = rkStatus;
  // Set by the parameter-block reads and cleared only once that block has
  // been decoded; the end of a transaction never clears it.
  uint8_t ParamsLoading = 0;
  uint8_t CyclicPolling = 0;      // 1: the end of every transaction arms the next status read
  uint8_t ResumeAfterCommand = 0; // 1: polling resumes when this command's transaction ends; 2: the command is parked behind a poll reply
  uint8_t ResumeOnStatusTab = 0;  // 1: polling stopped for another tab and resumes on the status tab
  uint8_t CommandDeferred = 0;    // 1: a handler waits for the line; Timer7 replays the first in line
  int32_t ErrorCount = 0;         // time-outs and CRC errors while polling
  uint16_t ReplyTimeout = 0;      // ms of silence that end a reply
};

} // namespace tavir::v102
