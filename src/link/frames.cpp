/*
 * Builds the eight-byte request frames and writes them, and the replies, to the exchange log as
 * hex. It also decides whether a reply whose CRC already passed answers the SentRequest it was
 * sent for. The link's senders and its reception path call these.
 */
#include "link/frames.h"

#include "common/format.h"
#include "common/texts.h"
#include "link/crc.h"

namespace tavir {

// out needs kRequestFrameSize bytes: six of header and fields, then two of CRC.
void BuildRequestFrame(uint8_t* out, uint8_t address, uint8_t function, uint16_t a, uint16_t b) {
  out[0] = address;
  out[1] = function;
  out[2] = static_cast<uint8_t>(a >> 8);
  out[3] = static_cast<uint8_t>(a);
  out[4] = static_cast<uint8_t>(b >> 8);
  out[5] = static_cast<uint8_t>(b);
  AppendCrc16(out, 6);
}

QString TxLogLine(const uint8_t* bytes, int count) {
  QString line = text::kTxPrefix;
  for (int i = 0; i < count; ++i) line += ByteToHex(bytes[i]) + QLatin1Char(' ');
  return line;
}

void DumpReceivedFrame(ExchangeLog& log, const uint8_t* bytes, int count) {
  // Drops the "RX :" line the sender wrote, so the dump takes its place.
  log.deleteLast();
  // For example, 70 bytes make rows of 33, 33 and 4. Only the first row carries the RX prefix.
  constexpr int kRow = 33;
  for (int start = 0; start < count; start += kRow) {
    QString row = start == 0 ? text::kRxPrefix : text::kRxContinuation;
    for (int i = start; i < count && i < start + kRow; ++i) row += ByteToHex(bytes[i]) + QLatin1Char(' ');
    log.add(row);
  }
}

bool ReplyAnswers(const SentRequest& request, const uint8_t* reply, int count) {
  constexpr int kExceptionLength = 5;
  // Five bytes is the shortest answer: address, function, exception code and two CRC bytes.
  if (count < kExceptionLength || reply[0] != request.address) return false;
  const uint8_t function = reply[1];
  // An exception sets the function's top bit, so 0x03 comes back as 0x83. Such a reply must be
  // exactly five bytes long.
  if (function == (request.function | 0x80)) return count == kExceptionLength;
  if (function != request.function) return false;
  switch (function) {
  case 0x03: {
    // Every read the program sends asks for at least one register, and a
    // reply carries no more than were asked for.
    const int byteCount = reply[2];
    // For example, a read of 2 registers accepts byte counts 2 to 4. A byte count of 4 must arrive
    // as a 9-byte frame.
    return count == byteCount + 5 && byteCount >= 2 && byteCount <= 2 * request.second;
  }
  case 0x06:
    // A write's reply echoes the request: eight bytes repeating the register and the value sent.
    return count == kRequestFrameSize && (reply[2] << 8 | reply[3]) == request.first &&
           (reply[4] << 8 | reply[5]) == request.second;
  // Any other function, such as 0x10, never counts as an answer, so the link treats the reply as
  // refused.
  default:
    return false;
  }
}

} // namespace tavir
