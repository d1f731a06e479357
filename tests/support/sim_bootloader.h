// The panel restarted into its boot loader: it takes raw page frames instead
// of MODBUS and answers each frame it has taken with 07 A5. It checks every
// frame's CRC and page number, keeps what it was sent so a test can compare
// it with the image file, and can be told to drop or answer wrongly chosen
// frames, or answer them late, as a noisy line or a busy loader would.
//
// Frames by length: 515 bytes a flash page (512 data bytes, page number,
// CRC), 19 bytes an EEPROM page (16 data bytes, page number, CRC), 8 bytes
// the end frame (six zero bytes, CRC). Flash pages must come in order; the
// last page taken may come again (its acknowledgement may have been lost).
#pragma once
#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QStringList>

namespace tavir {

class SimBootloader {
public:
  static constexpr int kFlashSize = 61440;
  static constexpr int kFlashPageSize = 512;
  static constexpr int kFlashPages = kFlashSize / kFlashPageSize;
  static constexpr int kEepromSize = 2048;
  static constexpr int kEepromPageSize = 16;
  static constexpr int kEepromPages = kEepromSize / kEepromPageSize;

  SimBootloader();

  // By the number of the frame heard, counted from 0 over everything heard:
  QSet<int> silentFrames;             // dropped unanswered, as if lost on the line
  QMap<int, QByteArray> wrongAnswers; // dropped, and answered with these bytes
  QMap<int, int> lateAnswers;         // taken, and answered this many ms late
  struct Noise {
    int afterMs = 0; // after the answer
    QByteArray bytes;
  };
  QMap<int, Noise> noiseAfterAnswer; // taken, answered, and then these bytes on the line

  // As slow as a real loader on its line: an answer is not on the line before
  // the frame and the answer itself have crossed it at this speed (ten bits a
  // byte), counted from the frame's first byte. 0: answers at once.
  int lineBaud = 19200;
  int answerDueMs(qsizetype frameBytes, qsizetype answerBytes) const;

  // The answer to one frame: the acknowledgement, the wrong answer chosen,
  // or nothing.
  QByteArray respond(const QByteArray& frame);

  // What it has taken so far: memory reads 0xFF where nothing was written.
  QByteArray flash;
  QByteArray eeprom;
  QList<int> eepromPagesTaken; // in the order taken
  bool complete = false;       // the end frame has been taken after all flash pages
  int framesHeard = 0;
  QStringList refused; // why frames were dropped, apart from the chosen ones

private:
  bool take(const QByteArray& frame);
  int flashPagesTaken_ = 0;
};

} // namespace tavir
