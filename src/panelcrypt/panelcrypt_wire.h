// The encryptor's frames on the line, as both ends read them. They ride on
// MODBUS-RTU: the key install is a function-16 write of the decoder-key
// registers, the session key a function-03 read, and the loop and encryptor
// commands the user-defined function 0x41 with the operation in byte 2.
//
//   key install   [addr][10][00 14][00 08][10][seed 12][check 4][CRC]   25 bytes
//                 the panel echoes [addr][10][00 14][00 08][CRC]
//   session key   [addr][03][00 18][00 04][CRC]                           8 bytes
//                 the panel answers [addr][03][08][session key 8][CRC]
//   short command [addr][41][op][00 00 00][CRC]                           8 bytes
//   coded command [addr][41][op][code 12][CRC]                           17 bytes
//                 the panel acknowledges [addr][41][op][CRC]
//   refusal       [addr][function | 80][07][CRC], the reason in register 14
//
// The seed is fresh randomness; the decoder key is what the panel key makes
// of it (so the key itself never travels), and the check lets the panel see
// that the seed was made with its own panel key. The code of a coded command
// is a MAC under the decoder key over the address, the operation and the
// session key, which the panel hands out fresh for every command.
#pragma once
#include "common/register_map.h"

#include <cstdint>

namespace tavir::panelcrypt {

inline constexpr uint8_t kReadHolding = 0x03;
inline constexpr uint8_t kWriteMultiple = 0x10;
inline constexpr uint8_t kEncryptorFunction = 0x41;
inline constexpr uint8_t kRefused = 7; // exception code: negative acknowledge

// Operations (byte 2 of the encryptor function); 0..10 are Rst_Alarm's codes.
inline constexpr uint8_t kOpFactorySettings = 0;
inline constexpr uint8_t kOpCodedDisarm1 = 1; // ..4
inline constexpr uint8_t kOpEncryptorOff = 5;
inline constexpr uint8_t kOpEncryptorOn = 6;
inline constexpr uint8_t kOpPlainDisarm1 = 7; // ..10
inline constexpr uint8_t kOpArm1 = 11;        // ..14
inline constexpr uint8_t kOpLast = 14;
inline constexpr bool isCodedOp(uint8_t op) { return op <= kOpEncryptorOn; }

inline constexpr int kShortFrameLength = 8;
inline constexpr int kCodedFrameLength = 17;
inline constexpr int kKeyInstallFrameLength = 25;
inline constexpr int kAcknowledgementLength = 5;

inline constexpr int kPanelKeyBytes = 32;
inline constexpr int kMasterKeyBytes = 16;
inline constexpr int kSessionKeyBytes = 8;
inline constexpr int kSeedBytes = 12;
inline constexpr int kSeedCheckBytes = 4;
inline constexpr int kCodeBytes = 12;

// Where the parts sit in a frame
inline constexpr int kOpAt = 2;
inline constexpr int kCodeAt = 3;
inline constexpr int kKeyDataAt = 7;
inline constexpr int kSeedCheckAt = kKeyDataAt + kSeedBytes;
inline constexpr int kReplyDataAt = 3;

inline constexpr reg::Block kDecoderKeyWrite{reg::kDecoderKey, (kSeedBytes + kSeedCheckBytes) / 2};
inline constexpr reg::Block kSessionKeyRead{reg::kSessionKey, kSessionKeyBytes / 2};

// The length of a request frame that begins with head (have bytes of it so
// far); 0 while too little has come to tell.
inline int RequestLength(const uint8_t* head, int have) {
  if (have < 2) return 0;
  switch (head[1]) {
  case kWriteMultiple:
    return have < 7 ? 0 : 9 + head[6];
  case kEncryptorFunction:
    return have < 3 ? 0 : isCodedOp(head[kOpAt]) ? kCodedFrameLength : kShortFrameLength;
  default:
    return kShortFrameLength;
  }
}

} // namespace tavir::panelcrypt
