/*
 * Simulates the boot loader's side of an image upload. respond numbers each frame it hears,
 * applies whatever the test's script sets for that number, and otherwise passes the frame to take.
 * take checks the CRC, the length and the page number, then copies the data into flash or EEPROM.
 */
#include "sim_bootloader.h"

#include "sim_panel.h"

namespace tavir {

namespace {
// Page data, then one page-number byte, then two CRC bytes.
constexpr int kFlashFrame = SimBootloader::kFlashPageSize + 3;
constexpr int kEepromFrame = SimBootloader::kEepromPageSize + 3;
constexpr int kEndFrame = 8;
const QByteArray kAck = QByteArray::fromHex("07A5");
} // namespace

SimBootloader::SimBootloader() : flash(kFlashSize, '\xFF'), eeprom(kEepromSize, '\xFF') {}

QByteArray SimBootloader::respond(const QByteArray& frame) {
  // The count rises even for silent frames, so script numbers count everything heard.
  const int n = framesHeard++;
  if (silentFrames.contains(n)) return {};
  // A wrong answer stands in for take, so the frame is never stored.
  if (wrongAnswers.contains(n)) return wrongAnswers.value(n);
  if (!take(frame) || lostAnswers.contains(n)) return {};
  return doubledAnswers.contains(n) ? kAck + kAck : kAck;
}

int SimBootloader::answerDueMs(qsizetype frameBytes, qsizetype answerBytes) const {
  if (lineBaud <= 0) return 0;
  const long long bits = (frameBytes + answerBytes) * 10LL;
  // Rounds up. For example, a 515-byte frame and a 2-byte answer at 19200 are 5170 bits, and
  // 5170000 / 19200 = 269.27, which gives 270 ms.
  return static_cast<int>((bits * 1000 + lineBaud - 1) / lineBaud);
}

bool SimBootloader::take(const QByteArray& frame) {
  const auto refuse = [this, &frame](const QString& why) {
    refused << QStringLiteral("frame %1 (%2 bytes): %3").arg(framesHeard - 1).arg(frame.size()).arg(why);
    return false;
  };
  if (!SimPanel::crcOk(frame)) return refuse(QStringLiteral("bad CRC"));
  // The page byte is the one just before the two CRC bytes.
  const int page = frame.size() >= 3 ? static_cast<uint8_t>(frame[frame.size() - 3]) : -1;
  switch (frame.size()) {
  case kFlashFrame:
    if (page >= kFlashPages) return refuse(QStringLiteral("no flash page %1").arg(page));
    flash.replace(page * kFlashPageSize, kFlashPageSize, frame.left(kFlashPageSize));
    flashPagesTaken << page;
    return true;
  case kEepromFrame:
    if (page >= kEepromPages) return refuse(QStringLiteral("no EEPROM page %1").arg(page));
    eeprom.replace(page * kEepromPageSize, kEepromPageSize, frame.left(kEepromPageSize));
    eepromPagesTaken << page;
    return true;
  case kEndFrame:
    // The end frame's first six bytes must all be zero.
    if (frame.left(6) != QByteArray(6, '\0')) return refuse(QStringLiteral("not the end frame"));
    complete = true;
    return true;
  default:
    return refuse(QStringLiteral("no frame of this length"));
  }
}

} // namespace tavir
