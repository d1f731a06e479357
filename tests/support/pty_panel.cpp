#include "pty_panel.h"

#include "pty_line_speed.h"

#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <utility>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace tavir {

namespace {
constexpr int kRetryAfterHangupMs = 100;

void makeRaw(int fd) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return;
  cfmakeraw(&t);
  tcsetattr(fd, TCSANOW, &t);
}
} // namespace

PtyPanel::PtyPanel(SimPanel& panel) : panel_(panel) {}

PtyPanel::~PtyPanel() {
  removeLink();
  close();
}

bool PtyPanel::open(QString* error) {
  if (isOpen()) return true;
  char name[256] = {};
  if (openpty(&masterFd_, &slaveFd_, name, nullptr, nullptr) != 0) {
    if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
    masterFd_ = slaveFd_ = -1;
    return false;
  }
  makeRaw(slaveFd_);
  makeRaw(masterFd_);
  // Opened without a speed of its own, the slave side runs at the panel's.
  SetPtyLineSpeed(slaveFd_, SimPanel::baudOfCode(panel_.baudCode()));
  fcntl(masterFd_, F_SETFL, fcntl(masterFd_, F_GETFL) | O_NONBLOCK);
  fcntl(masterFd_, F_SETFD, FD_CLOEXEC);
  fcntl(slaveFd_, F_SETFD, FD_CLOEXEC);
  slavePath_ = QString::fromLocal8Bit(name);
  context_ = std::make_unique<QObject>();
  notifier_ = std::make_unique<QSocketNotifier>(masterFd_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, context_.get(), [this] { readable(); });
  bootGap_ = std::make_unique<QTimer>();
  bootGap_->setSingleShot(true);
  bootGap_->setTimerType(Qt::PreciseTimer);
  QObject::connect(bootGap_.get(), &QTimer::timeout, context_.get(), [this] { bootFrameEnded(); });
  return true;
}

void PtyPanel::close() {
  notifier_.reset();
  bootGap_.reset();
  noise_.reset();
  bootFrame_.clear();
  context_.reset(); // cancels replies still waiting to go out
  if (masterFd_ >= 0) ::close(masterFd_);
  if (slaveFd_ >= 0) ::close(slaveFd_);
  masterFd_ = slaveFd_ = -1;
}

bool PtyPanel::makeLink(const QString& path, QString* error) {
  if (!isOpen()) {
    if (error) *error = QStringLiteral("the pseudo-terminal is not open");
    return false;
  }
  const QFileInfo existing(path);
  if (existing.isSymLink()) {
    QFile::remove(path);
  } else if (existing.exists()) {
    if (error) *error = QStringLiteral("%1 exists and is not a symlink").arg(path);
    return false;
  }
  if (::symlink(QFile::encodeName(slavePath_).constData(), QFile::encodeName(path).constData()) != 0) {
    if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  linkPath_ = path;
  return true;
}

void PtyPanel::removeLink() {
  if (linkPath_.isEmpty()) return;
  // Only our own link: another simulator may have taken the name since.
  if (QFileInfo(linkPath_).symLinkTarget() == slavePath_) QFile::remove(linkPath_);
  linkPath_.clear();
}

void PtyPanel::readable() {
  char buf[512];
  for (;;) {
    const ssize_t n = ::read(masterFd_, buf, sizeof buf);
    if (n > 0) {
      const QByteArray bytes(buf, static_cast<int>(n));
      if (panel_.inBootloader)
        gatherBootFrame(bytes);
      else if (heardAtItsSpeed(bytes))
        panel_.feed(bytes, [this](const QByteArray& frame) { answer(frame, panel_.respond(frame)); });
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    // EIO (or end of file): nobody holds the slave side. We keep it open
    // ourselves, so this is passing; pause rather than spin on the notifier.
    notifier_->setEnabled(false);
    QTimer::singleShot(kRetryAfterHangupMs, context_.get(), [this] {
      if (notifier_) notifier_->setEnabled(true);
    });
    return;
  }
}

void PtyPanel::strayBytesEvery(int ms, const QByteArray& bytes) {
  if (!isOpen()) return;
  noise_ = std::make_unique<QTimer>();
  noise_->setTimerType(Qt::PreciseTimer);
  QObject::connect(noise_.get(), &QTimer::timeout, context_.get(), [this, bytes] { writeAll(bytes); });
  noise_->start(ms);
}

bool PtyPanel::heardAtItsSpeed(const QByteArray& bytes) {
  const int sent = PtyLineSpeed(masterFd_);
  const int own = SimPanel::baudOfCode(panel_.baudCode());
  // A speed that cannot be read tells nothing: the bytes are taken.
  if (sent == 0 || sent == own) return true;
  // At another speed the bytes are noise to a panel, and so is any frame
  // they were meant to end.
  panel_.clearFeed();
  if (onOtherSpeed) onOtherSpeed(bytes, sent);
  return false;
}

void PtyPanel::answer(const QByteArray& frame, QList<ReplyPiece> pieces) {
  auto shared = std::make_shared<QList<ReplyPiece>>(std::move(pieces));
  if (onExchange) onExchange(frame, *shared);
  if (shared->isEmpty()) return;
  ++answersOnTheWay_;
  sendFrom(shared, 0);
}

void PtyPanel::gatherBootFrame(const QByteArray& bytes) {
  if (bootFrame_.isEmpty()) bootFrameStart_.start();
  bootFrame_.append(bytes);
  bootGap_->start(bootFrameGapMs);
}

void PtyPanel::bootFrameEnded() {
  const QByteArray frame = std::exchange(bootFrame_, {});
  QList<ReplyPiece> pieces = panel_.respond(frame);
  if (!pieces.isEmpty()) {
    qsizetype replyBytes = 0;
    for (const ReplyPiece& p : pieces) replyBytes += p.bytes.size();
    const long long due = panel_.bootloader.answerDueMs(frame.size(), replyBytes) - bootFrameStart_.elapsed();
    if (due > 0) pieces.first().delayMs += static_cast<int>(due);
  }
  answer(frame, std::move(pieces));
}

void PtyPanel::sendFrom(std::shared_ptr<QList<ReplyPiece>> pieces, int index) {
  const ReplyPiece& piece = pieces->at(index);
  QTimer::singleShot(piece.delayMs, Qt::PreciseTimer, context_.get(), [this, pieces, index] {
    if (index == 0) {
      // A real port loses what came while it was closed; bytes still unread
      // on the slave side when a new reply starts are exactly those.
      tcflush(slaveFd_, TCIFLUSH);
    }
    writeAll(pieces->at(index).bytes);
    if (index + 1 < pieces->size())
      sendFrom(pieces, index + 1);
    else
      --answersOnTheWay_;
  });
}

void PtyPanel::writeAll(const QByteArray& bytes) {
  qsizetype at = 0;
  while (at < bytes.size()) {
    const ssize_t n = ::write(masterFd_, bytes.constData() + at, static_cast<size_t>(bytes.size() - at));
    if (n > 0) {
      at += n;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return; // the line is full or gone: the rest is lost, as on a real line
    }
  }
}

} // namespace tavir
