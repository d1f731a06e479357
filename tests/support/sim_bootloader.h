// The panel restarted into its boot loader: it takes raw page frames instead
// of MODBUS and answers each frame it has taken with 07 A5. It checks every
// frame's CRC and page number, keeps what it was sent so a test can compare
// it with the image file, and can be given a script of what befalls chosen
// frames on the line: lost on the way, answered wrongly, answered late, the
// answer lost or doubled, as a noisy line or a busy loader would.
//
// Frames by length: 515 bytes a flash page (512 data bytes, page number,
// CRC), 19 bytes an EEPROM page (16 data bytes, page number, CRC), 8 bytes
// the end frame (six zero bytes, CRC). It writes each page where its number
// says, in whatever order the pages come, and takes the end frame whenever
// it comes: only what it holds tells whether the whole image arrived.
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
  QSet<int> silentFrames;             // lost on the way: neither taken nor answered
  QMap<int, QByteArray> wrongAnswers; // dropped, and answered with these bytes
  QMap<int, int> lateAnswers;         // taken, and answered this many ms late
  QSet<int> lostAnswers;              // taken, and the answer lost on the way back
  QSet<int> doubledAnswers;           // taken, and the answer comes twice in one go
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

  // The answer to one frame as it goes on the line: the acknowledgement
  // (twice, when doubled), the wrong answer chosen, or nothing.
  QByteArray respond(const QByteArray& frame);

  // What it has taken so far: memory reads 0xFF where nothing was written.
  QByteArray flash;
  QByteArray eeprom;
  QList<int> flashPagesTaken;  // in the order taken
  QList<int> eepromPagesTaken; // in the order taken
  bool complete = false;       // the end frame has been taken
  int framesHeard = 0;
  QStringList refused; // why frames were dropped, apart from the chosen ones

private:
  bool take(const QByteArray& frame);
};

} // namespace tavir
