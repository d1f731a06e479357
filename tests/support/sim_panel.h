// A simulated ТАВИР-4И panel: the MODBUS-RTU slave side of the line. It keeps
// the panel's register table, answers read (03) and write-single (06) frames
// the way the firmware does, and the V.1.02 firmware's encryptor frames, and can be made to misbehave the ways real lines
// and panels do, so the program's error paths can be driven on demand.
// It knows nothing about time or ports; SimBridge and PtyPanel carry its
// replies over a line.
#pragma once
#include <QByteArray>
#include <QList>

#include "common/register_map.h"
#include "sim_bootloader.h"
#include "sim_encryptor.h"

#include <array>
#include <cstdint>
#include <functional>

namespace tavir {

// One piece of a reply as it goes on the line: delayMs after the previous
// piece (the first one: after the request has been heard).
struct ReplyPiece {
  int delayMs = 0;
  QByteArray bytes;
  friend bool operator==(const ReplyPiece&, const ReplyPiece&) = default;
};

class SimPanel {
public:
  static constexpr int kRegisterCount = 256;
  static constexpr int kMaxReadCount = 125;
  static constexpr uint8_t kDefaultAddress = 247;
  static constexpr uint16_t kDefaultBaudCode = 4; // 9600

  enum class Fault {
    None,
    Silent,       // hears everything, answers nothing, changes nothing
    BadCrc,       // does the work, but the reply's CRC is spoilt on the line
    Exception,    // answers every request with exceptionCode, changes nothing
    OtherAddress, // does the work, but the reply carries address + 1
  };

  // deviceType is the variant the board was made as; a factory reset
  // returns register 0 to it.
  explicit SimPanel(uint16_t deviceType = reg::kType0001);

  // Misbehaviour knobs
  Fault fault = Fault::None;
  uint8_t exceptionCode = 4;     // for Fault::Exception
  bool answerAnyAddress = false; // answers every unicast address as its own
  bool truncate = false;         // the last byte of every reply is lost
  int replyDelayMs = 0;          // before the first piece of a reply
  QList<int> chunkSizes;         // reply split into pieces of these sizes (rest last)
  int chunkPauseMs = 0;          // between pieces

  // Every frame handed to respond(), well-formed or not, in order.
  QList<QByteArray> requests;

  // Restarted into its boot loader: frames go to the loader instead of the
  // MODBUS slave, and the loader's answers are split and delayed like replies.
  bool inBootloader = false;
  SimBootloader bootloader;

  std::array<uint16_t, kRegisterCount> registers{};
  // Its own state, not the register table's: a factory reset of the
  // registers leaves the decoder key where it is.
  SimEncryptor encryptor{registers};
  uint8_t address() const { return address_; }
  void setAddress(uint8_t a);
  int baudCode() const { return baudCode_; }
  uint16_t deviceType() const { return deviceType_; }
  // Back to the state the panel leaves the factory in.
  void factoryReset();

  // The answer to one request frame; empty when the panel stays silent
  // (not addressed to it, broadcast, malformed, or the Silent fault).
  QList<ReplyPiece> respond(const QByteArray& request);

  // Cuts request frames (8 bytes, or the encryptor's 17 and 25) out of a
  // byte stream as it comes in, in any pieces. Bytes that do not start a frame with a good CRC are dropped one
  // by one until the stream is in step again.
  void feed(const QByteArray& bytes, const std::function<void(const QByteArray& frame)>& onFrame);
  void clearFeed() { stream_.clear(); }

  // Wire helpers, also handy for building expected frames in tests.
  static uint16_t crc16(const QByteArray& bytes);
  static QByteArray withCrc(QByteArray frame);
  static bool crcOk(const QByteArray& frame);
  static QByteArray request(uint8_t addr, uint8_t func, uint16_t a, uint16_t b);
  static QByteArray exceptionReply(uint8_t addr, uint8_t func, uint8_t code);
  // Line speed in bit/s for a speed code 1..8 (0 for anything else).
  static int baudOfCode(int code);

private:
  QByteArray answer(const QByteArray& req, std::function<void()>& after);
  QByteArray readRegisters(uint8_t addr, uint16_t start, uint16_t count) const;
  QByteArray writeRegister(const QByteArray& req, std::function<void()>& after);
  QList<ReplyPiece> split(const QByteArray& reply) const;

  uint16_t deviceType_;
  uint8_t address_ = kDefaultAddress;
  int baudCode_ = kDefaultBaudCode;
  bool unlocked_ = false; // the last accepted write was the unlock word
  QByteArray stream_;
};

} // namespace tavir
