/*
 * Answers the encryptor frames of a simulated panel, working on the panel's own register table.
 * answer sends each frame by function code to key installation, session-key hand-out or a command.
 * Commands go either through coded, which spends the pending session key before checking the code,
 * or through the plain disarm and arm ranges. Every refusal leaves its reason in the diagnostics
 * register, and every acceptance clears that register to kNone.
 */
#include "sim_encryptor.h"

#include "panelcrypt/panel_key_setting.h"
#include "sim_panel.h"

#include <algorithm>

namespace tavir {

using namespace panelcrypt;

namespace {
constexpr uint16_t kArmed = 132;    // "дежурный режим"
constexpr uint16_t kDisarmed = 129; // "снято с охраны"
constexpr uint8_t kIllegalAddress = 2;
constexpr uint8_t kIllegalValue = 3;

// Big-endian: bytes 0x01 0x2C at at and at + 1 give 300. The caller must make sure both bytes
// exist.
uint16_t word16(const QByteArray& b, int at) {
  return static_cast<uint16_t>((static_cast<uint8_t>(b[at]) << 8) | static_cast<uint8_t>(b[at + 1]));
}
const uint8_t* raw(const QByteArray& b) { return reinterpret_cast<const uint8_t*>(b.constData()); }
} // namespace

SimEncryptor::SimEncryptor(Registers& registers) : r_(registers) {
  // With no configured key, panelKey keeps its value-initialised contents until a test sets it.
  if (auto key = ConfiguredPanelKey()) panelKey = *key;
  SchemeReady();
}

// Only the low byte counts, so a register holding 0x0100 reads as off.
bool SimEncryptor::encryptorOn() const { return (r_[reg::kGuardModeV102] & 0xFF) != 0; }

void SimEncryptor::switchEncryptor(bool on) { r_[reg::kGuardModeV102] = on ? 1 : 0; }

// The range is inclusive, so kArmed (132) counts as armed and kDisarmed (129) does not.
bool SimEncryptor::armed(uint16_t loopState) { return loopState >= 130 && loopState <= 134; }

// Reads count only when they cover exactly the session-key registers; any other read goes to the
// panel's register table.
bool SimEncryptor::handles(const QByteArray& req) {
  const auto function = static_cast<uint8_t>(req[1]);
  if (function == kWriteMultiple || function == kEncryptorFunction) return true;
  return function == kReadHolding && word16(req, 2) == kSessionKeyRead.first && word16(req, 4) == kSessionKeyRead.count;
}

QByteArray SimEncryptor::answer(const QByteArray& req) {
  // This relies on handles having said yes, so any read that reaches here is a session-key read.
  switch (static_cast<uint8_t>(req[1])) {
  case kWriteMultiple:
    return installKey(req);
  case kReadHolding:
    return handOutSessionKey(static_cast<uint8_t>(req[0]));
  default:
    return command(req);
  }
}

QByteArray SimEncryptor::installKey(const QByteArray& req) {
  // A frame aimed at the wrong range or with the wrong byte count gets a plain exception and
  // leaves the diagnostics register alone.
  const auto addr = static_cast<uint8_t>(req[0]);
  if (word16(req, 2) != kDecoderKeyWrite.first || word16(req, 4) != kDecoderKeyWrite.count ||
      static_cast<uint8_t>(req[6]) != kDecoderKeyWrite.byteCount())
    return SimPanel::exceptionReply(addr, kWriteMultiple, kIllegalAddress);
  // Once installed, a key stays until a coded factory-settings command clears it.
  if (decoderKey) return refuse(addr, kWriteMultiple, diag::kKeyAlreadySet);
  Seed seed;
  std::copy_n(raw(req) + kKeyDataAt, seed.size(), seed.begin());
  const InstalledKey made = KeyFromSeed(panelKey, seed);
  // A seed made under another panel key would give a key the tool does not hold.
  if (!SameBytes(made.check.data(), raw(req) + kSeedCheckAt, made.check.size()))
    return refuse(addr, kWriteMultiple, diag::kNoAccess);
  // The key is stored only after the check bytes match.
  decoderKey = made.key;
  r_[reg::kDiagnostics] = diag::kNone;
  // The standard write-multiple answer: address, function, start and count echoed under a new CRC.
  return SimPanel::withCrc(req.left(6));
}

QByteArray SimEncryptor::handOutSessionKey(uint8_t addr) {
  SessionKey fresh;
  // Each read replaces any pending key, so only the most recent one can ever be used.
  RandomBytes(fresh.data(), fresh.size());
  sessionKey = fresh;
  QByteArray reply;
  reply.append(static_cast<char>(addr));
  reply.append(static_cast<char>(kReadHolding));
  reply.append(static_cast<char>(kSessionKeyRead.byteCount()));
  reply.append(reinterpret_cast<const char*>(fresh.data()), fresh.size());
  return SimPanel::withCrc(reply);
}

QByteArray SimEncryptor::command(const QByteArray& req) {
  const auto addr = static_cast<uint8_t>(req[0]);
  const auto op = static_cast<uint8_t>(req[kOpAt]);
  // Coded ops are tested first, so they never fall into the plain ranges below.
  if (isCodedOp(op)) return coded(addr, op, raw(req) + kCodeAt);
  // The first plain disarm op disarms loop 1, the next loop 2, and so on.
  if (op >= kOpPlainDisarm1 && op < kOpArm1) {
    // With the encryptor on, a loop comes off guard with a code only.
    if (encryptorOn()) return refuse(addr, kEncryptorFunction, diag::kWrongCode);
    return disarm(addr, op, op - kOpPlainDisarm1 + 1);
  }
  if (op >= kOpArm1 && op <= kOpLast) {
    // Arm ops map one to one onto the loop-state registers, with kOpArm1 going to kLoopState1.
    uint16_t& state = r_[reg::kLoopState1 + op - kOpArm1];
    if (armed(state)) return refuse(addr, kEncryptorFunction, diag::kNotReadyOrArmed);
    state = kArmed;
    return acknowledge(addr, op);
  }
  return SimPanel::exceptionReply(addr, kEncryptorFunction, kIllegalValue);
}

QByteArray SimEncryptor::coded(uint8_t addr, uint8_t op, const uint8_t* code) {
  // The key is cleared before any check, so a refusal for a missing decoder key or a wrong code
  // still spends it.
  const std::optional<SessionKey> session = std::exchange(sessionKey, std::nullopt); // one try per session key
  if (!decoderKey) return refuse(addr, kEncryptorFunction, diag::kNoKey);
  if (!session) return refuse(addr, kEncryptorFunction, diag::kNoSessionKey);
  const Code expected = CodeFor(*decoderKey, addr, op, *session);
  if (!SameBytes(expected.data(), code, expected.size())) return refuse(addr, kEncryptorFunction, diag::kWrongCode);
  switch (op) {
  case kOpFactorySettings:
    // Factory settings forget the key and switch the encryptor off, but leave the loop states as
    // they are.
    decoderKey.reset();
    switchEncryptor(false);
    break;
  case kOpEncryptorOff:
  case kOpEncryptorOn:
    switchEncryptor(op == kOpEncryptorOn);
    break;
  default:
    // Every other coded op is a coded disarm, and disarm gives its own acknowledgement or refusal.
    return disarm(addr, op, op - kOpCodedDisarm1 + 1);
  }
  return acknowledge(addr, op);
}

QByteArray SimEncryptor::disarm(uint8_t addr, uint8_t op, int loop) {
  uint16_t& state = r_[reg::kLoopState1 + loop - 1];
  if (!armed(state)) return refuse(addr, kEncryptorFunction, diag::kNotArmed);
  state = kDisarmed;
  return acknowledge(addr, op);
}

QByteArray SimEncryptor::refuse(uint8_t addr, uint8_t function, uint8_t reason) {
  // The reason stays in the register after the exception, so a later read can see why the request
  // was refused.
  r_[reg::kDiagnostics] = reason;
  return SimPanel::exceptionReply(addr, function, kRefused);
}

QByteArray SimEncryptor::acknowledge(uint8_t addr, uint8_t op) {
  r_[reg::kDiagnostics] = diag::kNone;
  QByteArray ack;
  ack.append(static_cast<char>(addr));
  ack.append(static_cast<char>(kEncryptorFunction));
  ack.append(static_cast<char>(op));
  return SimPanel::withCrc(ack);
}

} // namespace tavir
