// The five functions of the encryptor library. Frames are built in a local
// buffer and copied out only when whole, so a failing call leaves the
// caller's buffers untouched.
#include "panelcrypt/panelcrypt.h"

#include "link/crc.h"
#include "panelcrypt/panel_key_setting.h"
#include "panelcrypt/panelcrypt_scheme.h"

#include <algorithm>
#include <array>

using namespace tavir::panelcrypt;

namespace {

using Frame = std::array<uint8_t, PANELCRYPT_FRAME_BUFFER>;

// The header's sizes must equal the scheme's, so a caller that sizes its buffers from the header
// gets frames of exactly the lengths built here; any mismatch stops the build.
static_assert(PANELCRYPT_SHORT_FRAME == kShortFrameLength && PANELCRYPT_CODED_FRAME == kCodedFrameLength &&
              PANELCRYPT_KEY_FRAME == kKeyInstallFrameLength && PANELCRYPT_SESSION_KEY == kSessionKeyBytes &&
              PANELCRYPT_MASTER_KEY == kMasterKeyBytes);
// The operation codes a caller passes to Rst_Alarm are the scheme's own and go into the frame
// unchanged.
static_assert(PANELCRYPT_CODED_DISARM_1 == kOpCodedDisarm1 && PANELCRYPT_PLAIN_DISARM_1 == kOpPlainDisarm1 &&
              PANELCRYPT_ENCRYPTOR_ON == kOpEncryptorOn && PANELCRYPT_ENCRYPTOR_OFF == kOpEncryptorOff &&
              PANELCRYPT_FACTORY_SETTINGS == kOpFactorySettings);

// High byte first, as MODBUS puts register numbers and counts on the line: 0x1234 becomes 0x12
// then 0x34.
void putWord(uint8_t* at, uint16_t v) {
  at[0] = static_cast<uint8_t>(v >> 8);
  at[1] = static_cast<uint8_t>(v & 0xFF);
}

// Appends the CRC to the first n bytes and hands the whole frame over.
int deliver(Frame& built, int n, uint8_t* out) {
  // The CRC fills the last two of the n bytes, so it covers bytes 0 .. n - 3; the local frame is
  // wiped after the copy so none of it stays in memory.
  tavir::AppendCrc16(built.data(), n - 2);
  std::copy_n(built.begin(), n, out);
  Wipe(built.data(), built.size());
  return 0;
}

int shortCommand(uint8_t address, uint8_t op, uint8_t* frame) {
  Frame f{};
  f[0] = address;
  f[1] = kEncryptorFunction;
  f[kOpAt] = op;
  return deliver(f, kShortFrameLength, frame);
}

} // namespace

extern "C" {

int Set_DecoderKey(uint8_t address, uint8_t frame[PANELCRYPT_FRAME_BUFFER], uint8_t key[PANELCRYPT_MASTER_KEY]) {
  if (!frame || !key || !SchemeReady()) return -1;
  const std::optional<PanelKey> panelKey = ConfiguredPanelKey();
  if (!panelKey) return -1;
  // A fresh random seed gives each call its own key; the frame carries the seed and its check, and
  // the key comes back only through the key buffer.
  Seed seed;
  RandomBytes(seed.data(), seed.size());
  InstalledKey made = KeyFromSeed(*panelKey, seed);

  Frame f{};
  f[0] = address;
  f[1] = kWriteMultiple;
  putWord(&f[2], kDecoderKeyWrite.first);
  putWord(&f[4], kDecoderKeyWrite.count);
  f[6] = kDecoderKeyWrite.byteCount();
  std::copy(seed.begin(), seed.end(), f.begin() + kKeyDataAt);
  std::copy(made.check.begin(), made.check.end(), f.begin() + kSeedCheckAt);
  deliver(f, kKeyInstallFrameLength, frame);
  // Copied out after the frame is complete, then wiped from the local copy.
  std::copy(made.key.begin(), made.key.end(), key);
  Wipe(&made, sizeof made);
  return 0;
}

int Ask_SessionKey(uint8_t address, uint8_t frame[PANELCRYPT_FRAME_BUFFER]) {
  if (!frame) return -1;
  Frame f{};
  f[0] = address;
  f[1] = kReadHolding;
  putWord(&f[2], kSessionKeyRead.first);
  putWord(&f[4], kSessionKeyRead.count);
  return deliver(f, kShortFrameLength, frame);
}

int Get_SessionKey(const uint8_t reply[PANELCRYPT_FRAME_BUFFER], uint8_t sessionKey[PANELCRYPT_SESSION_KEY]) {
  if (!reply || !sessionKey) return -1;
  // Byte 1 is the function and byte 2 the byte count of a function-03 reply; the key follows from
  // kReplyDataAt.
  if (reply[1] != kReadHolding || reply[2] != kSessionKeyRead.byteCount()) return -1; // no session key in it
  std::copy_n(reply + kReplyDataAt, kSessionKeyBytes, sessionKey);
  return 0;
}

int Set_Alarm(uint8_t address, uint8_t loop, uint8_t frame[PANELCRYPT_FRAME_BUFFER]) {
  // Loops 1..4 map onto kOpArm1 and the three codes after it: loop 3 sends kOpArm1 + 2.
  if (!frame || loop < 1 || loop > 4) return -1;
  return shortCommand(address, static_cast<uint8_t>(kOpArm1 + loop - 1), frame);
}

int Rst_Alarm(uint8_t address, uint8_t code, uint8_t frame[PANELCRYPT_FRAME_BUFFER],
              const uint8_t sessionKey[PANELCRYPT_SESSION_KEY], const uint8_t masterKey[PANELCRYPT_MASTER_KEY]) {
  if (!frame || code > kOpPlainDisarm1 + 3) return -1;
  // Codes isCodedOp does not claim go out as short frames, so they need neither key pointer.
  if (!isCodedOp(code)) return shortCommand(address, code, frame);
  if (!sessionKey || !masterKey || !SchemeReady()) return -1;
  SessionKey session;
  MasterKey master;
  std::copy_n(sessionKey, session.size(), session.begin());
  std::copy_n(masterKey, master.size(), master.begin());
  const Code code12 = CodeFor(master, address, code, session);
  // The master key's copy is wiped as soon as the code has been derived.
  Wipe(master.data(), master.size());

  Frame f{};
  f[0] = address;
  f[1] = kEncryptorFunction;
  f[kOpAt] = code;
  std::copy(code12.begin(), code12.end(), f.begin() + kCodeAt);
  return deliver(f, kCodedFrameLength, frame);
}

} // extern "C"
