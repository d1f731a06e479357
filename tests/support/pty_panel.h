// Puts a SimPanel behind a pseudo-terminal, so the program (or any MODBUS
// master) can open the slave side as if it were a serial port. It runs on the
// Qt event loop of the thread that creates it; replies go out piece by piece
// on real-time timers.
#pragma once
#include "sim_panel.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <memory>

class QSocketNotifier;
class QObject;
class QTimer;

namespace tavir {

class PtyPanel {
public:
  explicit PtyPanel(SimPanel& panel);
  ~PtyPanel(); // closes the pair and removes the link it made

  PtyPanel(const PtyPanel&) = delete;
  PtyPanel& operator=(const PtyPanel&) = delete;

  // Opens the pseudo-terminal pair; on failure *error says why.
  bool open(QString* error = nullptr);
  bool isOpen() const { return masterFd_ >= 0; }
  QString slavePath() const { return slavePath_; }

  // Makes path a symlink to the slave side, replacing an old symlink there
  // (never a real file). The link goes away with the PtyPanel or removeLink().
  bool makeLink(const QString& path, QString* error = nullptr);
  void removeLink();
  QString linkPath() const { return linkPath_; }

  // Told of every frame heard and the reply pieces scheduled for it.
  std::function<void(const QByteArray& request, const QList<ReplyPiece>& reply)> onExchange;
  // An answer to an earlier frame is still on its way: a master that sends
  // now talks over its own reply.
  bool answering() const { return answersOnTheWay_ > 0; }

  // The panel hears only frames sent at its own line speed, which it reads
  // off the pseudo-terminal; told of bytes sent at another (bit/s).
  std::function<void(const QByteArray& bytes, int baud)> onOtherSpeed;

  // Boot-loader frames have no one length: a frame is what came before the
  // line fell silent for this long. The loader's answer waits out the time
  // the frame and the answer take on its line (SimBootloader::lineBaud),
  // counted from the frame's first byte.
  int bootFrameGapMs = 3;

  // Once open: puts these bytes on the line every ms, whatever else it
  // carries, as a noisy line does.
  void strayBytesEvery(int ms, const QByteArray& bytes);

private:
  void readable();
  // False for bytes sent at another speed than the panel's: they are dropped.
  bool heardAtItsSpeed(const QByteArray& bytes);
  void gatherBootFrame(const QByteArray& bytes);
  void bootFrameEnded();
  void answer(const QByteArray& frame, QList<ReplyPiece> pieces);
  void sendFrom(std::shared_ptr<QList<ReplyPiece>> pieces, int index);
  void writeAll(const QByteArray& bytes);
  void close();

  SimPanel& panel_;
  int answersOnTheWay_ = 0;
  int masterFd_ = -1;
  int slaveFd_ = -1; // held so the master side never sees a hang-up
  QString slavePath_;
  QString linkPath_;
  std::unique_ptr<QObject> context_; // owns the pending reply timers
  std::unique_ptr<QSocketNotifier> notifier_;
  std::unique_ptr<QTimer> bootGap_;
  std::unique_ptr<QTimer> noise_;
  QByteArray bootFrame_;
  QElapsedTimer bootFrameStart_;
};

} // namespace tavir
