/*
 * Plays the MODBUS slave. feed cuts incoming bytes into request frames, and respond decides
 * whether a frame gets an answer. answer sends each frame to the encryptor, a register read or a
 * single write, and split turns the reply into timed pieces. Faults and truncation are applied
 * after the work is done, so the registers change even when the reply is spoilt. Writes to the
 * address, the line speed and factory reset act through a deferred callback that runs after the
 * reply is built. In boot-loader mode every frame skips these MODBUS checks.
 */
#include "sim_panel.h"

#include "common/register_map.h"
#include "panelcrypt/panelcrypt_wire.h"

#include <algorithm>

namespace tavir {

namespace {

constexpr uint8_t kReadHolding = 0x03;
constexpr uint8_t kWriteSingle = 0x06;
constexpr uint8_t kIllegalFunction = 1;
constexpr uint8_t kIllegalAddress = 2;
constexpr uint8_t kIllegalValue = 3;
// A frame longer than this cannot be a request, so the stream must be out of step.
constexpr int kLongestFrame = panelcrypt::kKeyInstallFrameLength;

const uint8_t* raw(const QByteArray& b) { return reinterpret_cast<const uint8_t*>(b.constData()); }
int requestLength(const QByteArray& b) { return panelcrypt::RequestLength(raw(b), static_cast<int>(b.size())); }

uint16_t word16(const QByteArray& b, int at) {
  return static_cast<uint16_t>((static_cast<uint8_t>(b[at]) << 8) | static_cast<uint8_t>(b[at + 1]));
}

void appendWord(QByteArray& b, uint16_t v) {
  b.append(static_cast<char>(v >> 8));
  b.append(static_cast<char>(v & 0xFF));
}

// The register contents of a healthy -00/-01 panel straight from the factory:
// loops 1 and 3 in their normal states, outputs partly on, power good.
void fillFactoryRegisters(std::array<uint16_t, SimPanel::kRegisterCount>& r, uint16_t type) {
  // Everything not set below reads 0.
  r.fill(0);
  r[reg::kDeviceType] = type;
  r[reg::kSlaveAddress] = SimPanel::kDefaultAddress;
  r[reg::kLineSpeed] = SimPanel::kDefaultBaudCode;
  const uint16_t loops[] = {132, 3, 129, 3};
  std::copy(std::begin(loops), std::end(loops), r.begin() + reg::kLoopState1);
  r[reg::kOutputs] = 0x0105;
  for (int i = reg::kCaseTamper; i <= reg::kMains; ++i) r[i] = 3;
  // Register 11 stays 0: the V.1.02 firmware's encryptor is off.
  r[reg::kLoopSwitches] = 0x0011;

  for (int i = 0; i < 4; ++i) {
    r[reg::kAsptDelay1 + i] = 2;
    r[reg::kArmingDelay1 + i] = 1;
    r[reg::kAlarmDelay1 + i] = 1;
  }
  r[reg::kFireNotifyDuration] = 1;
  r[reg::kSecurityNotifyDuration] = 2;
  r[reg::kExternalInputControl] = 1;
  r[reg::kMainsControl] = 1;
  r[reg::kBatteryControl] = 1;
  // One bit in each nibble: 0x1, 0x2, 0x4, 0x8.
  r[reg::kControlMatrix] = 0x8421; // each loop drives its own output

  for (int i = 0; i < 4; ++i) {
    r[reg::kSetpointActive12V + i] = 150;
    r[reg::kSetpointPassive12V + i] = 100;
    r[reg::kSetpoint24V + i] = 300;
    // The 24 V setpoints take eight registers: the first four hold 300 and the next four hold 200.
    r[reg::kSetpoint24V + 4 + i] = 200;
  }
  r[reg::kSetpointBattery12V] = 110;
  r[reg::kSetpointBattery24V] = 220;

  const uint16_t adc[] = {412, 405, 398, 420};
  std::copy(std::begin(adc), std::end(adc), r.begin() + reg::kAdcLoop1);
  r[reg::kAdcBattery] = 136;
}

} // namespace

// At construction the registers are still all zero, so the preserved encryptor switch starts as
// off.
SimPanel::SimPanel(uint16_t deviceType) : deviceType_(deviceType) { factoryReset(); }

void SimPanel::setAddress(uint8_t a) {
  address_ = a;
  registers[reg::kSlaveAddress] = a;
}

void SimPanel::factoryReset() {
  // The decoder key sits in the encryptor object and is not touched here either.
  const uint16_t encryptorSwitch = registers[reg::kGuardModeV102]; // the encryptor's, like its key
  fillFactoryRegisters(registers, deviceType_);
  registers[reg::kGuardModeV102] = encryptorSwitch;
  // These live values are what respond and the readers use, so they are reset apart from the
  // table.
  address_ = kDefaultAddress;
  baudCode_ = kDefaultBaudCode;
  unlocked_ = false;
}

// Reflected CRC-16 with polynomial 0xA001 and start value 0xFFFF, as MODBUS-RTU uses.
uint16_t SimPanel::crc16(const QByteArray& bytes) {
  uint16_t crc = 0xFFFF;
  for (char c : bytes) {
    crc ^= static_cast<uint8_t>(c);
    for (int i = 0; i < 8; ++i) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
  }
  return crc;
}

QByteArray SimPanel::withCrc(QByteArray frame) {
  const uint16_t crc = crc16(frame);
  // MODBUS puts the low CRC byte first.
  frame.append(static_cast<char>(crc & 0xFF));
  frame.append(static_cast<char>(crc >> 8));
  return frame;
}

// Running the CRC over a frame that includes its own correct CRC gives 0.
bool SimPanel::crcOk(const QByteArray& frame) { return frame.size() >= 3 && crc16(frame) == 0; }

QByteArray SimPanel::request(uint8_t addr, uint8_t func, uint16_t a, uint16_t b) {
  QByteArray f;
  f.append(static_cast<char>(addr));
  f.append(static_cast<char>(func));
  appendWord(f, a);
  appendWord(f, b);
  return withCrc(f);
}

QByteArray SimPanel::exceptionReply(uint8_t addr, uint8_t func, uint8_t code) {
  QByteArray f;
  f.append(static_cast<char>(addr));
  // Exceptions set the function's high bit, so 0x03 becomes 0x83.
  f.append(static_cast<char>(func | 0x80));
  f.append(static_cast<char>(code));
  return withCrc(f);
}

int SimPanel::baudOfCode(int code) {
  static constexpr int kBauds[] = {1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600};
  // Code 4 gives kBauds[3], which is 9600, the default code.
  return code >= 1 && code <= 8 ? kBauds[code - 1] : 0;
}

QList<ReplyPiece> SimPanel::respond(const QByteArray& req) {
  // Every frame is logged before any check, even malformed or foreign ones.
  requests.append(req);
  if (inBootloader) {
    if (fault == Fault::Silent) return {};
    // n counts the frames heard before this one, and lateAnswers and noiseAfterAnswer are keyed by
    // that index.
    const int n = bootloader.framesHeard;
    const QByteArray answer = bootloader.respond(req);
    if (answer.isEmpty()) return {};
    QList<ReplyPiece> pieces = split(answer);
    // A non-empty answer always yields at least one piece, so first() is valid here.
    pieces.first().delayMs += bootloader.lateAnswers.value(n);
    if (bootloader.noiseAfterAnswer.contains(n)) {
      const SimBootloader::Noise& noise = bootloader.noiseAfterAnswer[n];
      pieces.append({noise.afterMs, noise.bytes});
    }
    return pieces;
  }
  // A wrong length or bad CRC gets silence, as on a real slave.
  if (req.size() != requestLength(req) || !crcOk(req)) return {};
  const uint8_t addr = static_cast<uint8_t>(req[0]);
  const bool broadcast = addr == 0;
  if (!broadcast && addr != address_ && !answerAnyAddress) return {};
  if (fault == Fault::Silent) return {};

  const uint8_t func = static_cast<uint8_t>(req[1]);
  // The Exception fault answers before any work is done, so no register changes.
  if (fault == Fault::Exception) return broadcast ? QList<ReplyPiece>{} : split(exceptionReply(addr, func, exceptionCode));

  std::function<void()> after; // changes that take effect once the reply is out
  QByteArray reply = answer(req, after);
  // The deferred change runs for broadcasts too, and before the fault tweaks, so a spoilt reply
  // still leaves the panel changed.
  if (after) after();
  if (broadcast || reply.isEmpty()) return {};

  if (fault == Fault::OtherAddress) {
    // The cast wraps, so 247 becomes 248 and 255 becomes 0. The CRC is recomputed, so the frame is
    // valid but from the wrong slave.
    reply[0] = static_cast<char>(addr + 1);
    reply = withCrc(reply.left(reply.size() - 2));
  } else if (fault == Fault::BadCrc) {
    reply[reply.size() - 1] = static_cast<char>(reply[reply.size() - 1] ^ 0x5A);
  }
  // This comes after the fault handling, so with BadCrc the lost byte is the spoilt one.
  if (truncate) reply.chop(1);
  return split(reply);
}

QByteArray SimPanel::answer(const QByteArray& req, std::function<void()>& after) {
  const uint8_t addr = static_cast<uint8_t>(req[0]);
  const uint8_t func = static_cast<uint8_t>(req[1]);
  // Broadcast encryptor frames never reach the encryptor, so they change nothing.
  if (SimEncryptor::handles(req)) return addr == 0 ? QByteArray() : encryptor.answer(req);
  switch (func) {
  case kReadHolding:
    if (addr == 0) return {}; // a read cannot be broadcast
    return readRegisters(addr, word16(req, 2), word16(req, 4));
  case kWriteSingle:
    // Writes may be broadcast; respond then drops the echo.
    return writeRegister(req, after);
  default:
    return exceptionReply(addr, func, kIllegalFunction);
  }
}

QByteArray SimPanel::readRegisters(uint8_t addr, uint16_t start, uint16_t count) const {
  // The count is checked before the range: count 0 gives illegal value even at a bad address.
  if (count == 0 || count > kMaxReadCount) return exceptionReply(addr, kReadHolding, kIllegalValue);
  // This is computed in int, so it cannot wrap: start 250 with count 7 gives 257 > 256, which is
  // illegal address.
  if (start + count > kRegisterCount) return exceptionReply(addr, kReadHolding, kIllegalAddress);
  QByteArray r;
  r.append(static_cast<char>(addr));
  r.append(static_cast<char>(kReadHolding));
  r.append(static_cast<char>(2 * count));
  for (int i = start; i < start + count; ++i) appendWord(r, registers[i]);
  return withCrc(r);
}

QByteArray SimPanel::writeRegister(const QByteArray& req, std::function<void()>& after) {
  const uint8_t addr = static_cast<uint8_t>(req[0]);
  const uint16_t n = word16(req, 2);
  const uint16_t value = word16(req, 4);
  const QByteArray refused = exceptionReply(addr, kWriteSingle, kIllegalValue);
  if (n >= kRegisterCount) return exceptionReply(addr, kWriteSingle, kIllegalAddress);

  switch (n) {
  case reg::kDeviceType:
    if (!unlocked_) return refused;
    break;
  case reg::kFactoryReset:
    // The reset is deferred, so the echo is built first; the reset then overwrites the value
    // written below.
    if (!unlocked_ || value != word::kFactoryReset) return refused;
    after = [this] { factoryReset(); };
    break;
  case reg::kSlaveAddress:
    if (value < 1 || value > 247) return refused;
    // Register kSlaveAddress takes the new value at once, but address_ changes only after the
    // reply.
    after = [this, value] { address_ = static_cast<uint8_t>(value); };
    break;
  case reg::kLineSpeed:
    if (value < 1 || value > 8) return refused;
    after = [this, value] { baudCode_ = value; };
    break;
  default:
    // Setpoints, like the device type, open only to the write after the unlock word.
    if (n >= reg::kSetpointActive12V && n <= reg::kSetpointBattery24V && !unlocked_) return refused;
    break;
  }
  registers[n] = value;
  // The unlock lasts for exactly one accepted write. Refused writes return earlier and leave it
  // set, so after the unlock word one setpoint write succeeds and a second is refused.
  unlocked_ = n == reg::kUnlock && value == word::kUnlock;
  // The echo is the request as received, CRC included.
  return req; // the echo
}

QList<ReplyPiece> SimPanel::split(const QByteArray& reply) const {
  QList<ReplyPiece> pieces;
  int at = 0;
  for (int size : chunkSizes) {
    if (at >= reply.size()) break;
    if (size <= 0) continue;
    // Example: a 7-byte reply with chunkSizes {3} gives 3 bytes after replyDelayMs, then 4 bytes
    // after chunkPauseMs.
    pieces.append({pieces.isEmpty() ? replyDelayMs : chunkPauseMs, reply.mid(at, size)});
    at += size;
  }
  if (at < reply.size()) pieces.append({pieces.isEmpty() ? replyDelayMs : chunkPauseMs, reply.mid(at)});
  return pieces;
}

void SimPanel::feed(const QByteArray& bytes, const std::function<void(const QByteArray&)>& onFrame) {
  stream_.append(bytes);
  for (;;) {
    // The loop keeps going, so one call can deliver several frames.
    const int length = requestLength(stream_);
    if (length == 0) break; // too little yet to tell
    const bool tooLong = length > kLongestFrame; // the panel knows no such frame: out of step
    // A frame too long to be real is thrown out at once instead of waiting for more bytes.
    if (!tooLong && stream_.size() < length) break;
    const QByteArray frame = stream_.left(length);
    if (tooLong || !crcOk(frame)) {
      // Dropping a single byte lets the next call try the frame starting one byte later.
      stream_.remove(0, 1);
      continue;
    }
    // The stream moves past the frame before onFrame runs.
    stream_.remove(0, length);
    onFrame(frame);
  }
}

} // namespace tavir
