// tavir_sim_panel: a simulated ТАВИР-4И panel on a pseudo-terminal, for trying
// the service program without hardware. Point the program at the printed link
// (or the /dev/pts path) as if it were a serial port. In its boot loader it
// can be told what befalls chosen frames on the line, and says what it holds
// once the end frame has come.
#include "platform/virtual_ports.h"
#include "pty_panel.h"
#include "sim_panel.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSocketNotifier>

#include <algorithm>
#include <random>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The two ends of a socket pair: onSignal writes to [1], and main's notifier watches [0]. Both
// stay -1 until socketpair succeeds.
int signalPipe[2] = {-1, -1};

// Runs as the SIGINT/SIGTERM handler, so it only writes one byte. The quit itself happens later in
// the event loop, when the notifier on signalPipe[0] fires, outside the handler.
void onSignal(int) {
  const char c = 1;
  [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &c, 1);
}

// For example, the bytes 0x01 0xAB give "01 AB".
QString hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ').toUpper()); }

// Frame numbers, counted from 0 over every frame the boot loader hears,
// given as "7" or "7,122" (the option may also be repeated).
bool parseFrames(const QStringList& values, QSet<int>* frames) {
  // Every value is split on commas with empty items skipped, so "7,,122" adds 7 and 122. Any item
  // that is not a number, or is negative, fails the whole parse, though items inserted before it
  // stay in the set. An empty list returns true and adds nothing.
  for (const QString& value : values)
    for (const QString& item : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
      bool ok = false;
      const int n = item.trimmed().toInt(&ok);
      if (!ok || n < 0) return false;
      frames->insert(n);
    }
  return true;
}

// Sorted page numbers, runs shortened: "0-2 127".
QString pageList(const QList<int>& pages) {
  QStringList items;
  // The input must be sorted and free of duplicates. j walks to the end of each run of consecutive
  // numbers, so {0,1,2,127} gives "0-2" and then "127".
  for (qsizetype i = 0; i < pages.size();) {
    qsizetype j = i;
    while (j + 1 < pages.size() && pages[j + 1] == pages[j] + 1) ++j;
    items << (j == i ? QString::number(pages[i]) : QStringLiteral("%1-%2").arg(pages[i]).arg(pages[j]));
    i = j + 1;
  }
  return items.isEmpty() ? QStringLiteral("none") : items.join(QLatin1Char(' '));
}

QString describeBootFrame(const QByteArray& frame) {
  // The page number is the third byte from the end, and the kind of frame is told by its length
  // alone: a page's data plus three bytes, or eight bytes for the end frame. A frame shorter than
  // three bytes gets page -1, which only the size-only case could meet, and that case does not
  // print it.
  const int page = frame.size() >= 3 ? static_cast<uint8_t>(frame[frame.size() - 3]) : -1;
  switch (frame.size()) {
  case tavir::SimBootloader::kFlashPageSize + 3:
    return QStringLiteral("flash page %1").arg(page);
  case tavir::SimBootloader::kEepromPageSize + 3:
    return QStringLiteral("EEPROM page %1").arg(page);
  case 8:
    return QStringLiteral("end frame");
  default:
    return QStringLiteral("%1 bytes").arg(frame.size());
  }
}

// What the boot loader holds: the flash pages it never got, the EEPROM pages
// it took, and whether the flash matches the CRC the closing EEPROM page
// carries three times.
QStringList bootloaderHolds(const tavir::SimBootloader& loader) {
  // Every flash page from 0 to kFlashPages-1 that flashPagesTaken lacks.
  QList<int> missing;
  for (int p = 0; p < tavir::SimBootloader::kFlashPages; ++p)
    if (!loader.flashPagesTaken.contains(p)) missing << p;
  // Sorted and deduplicated so that pageList can join the runs; a page taken twice is listed once.
  QList<int> eeprom = loader.eepromPagesTaken;
  std::sort(eeprom.begin(), eeprom.end());
  eeprom.erase(std::unique(eeprom.begin(), eeprom.end()), eeprom.end());
  // The CRC runs over the whole flash image, whether or not every page was taken.
  const uint16_t crc = tavir::SimPanel::crc16(loader.flash);
  const QByteArray copies = loader.eeprom.right(6);
  // Low byte first, repeated three times, and compared with the last six EEPROM bytes. For
  // example, a CRC of 0x1234 expects 34 12 34 12 34 12 and prints as "34 12".
  const QByteArray expected = QByteArray(1, char(crc & 0xFF)).append(char(crc >> 8)).repeated(3);
  return {QStringLiteral("boot loader: end frame taken"),
          QStringLiteral("  flash pages never taken: %1").arg(pageList(missing)),
          QStringLiteral("  EEPROM pages taken: %1").arg(pageList(eeprom)),
          QStringLiteral("  flash CRC %1, copies in EEPROM %2: %3")
              .arg(hex(expected.left(2)), hex(copies),
                   copies == expected ? QStringLiteral("image whole") : QStringLiteral("IMAGE NOT WHOLE"))};
}

// Each line is flushed at once, so a program reading the output through a pipe sees it without
// waiting.
void say(const QString& line) {
  std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
  std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("tavir_sim_panel"));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Simulated TAVIR-4I panel (MODBUS-RTU slave) on a pseudo-terminal."));
  parser.addHelpOption();
  const QCommandLineOption linkOpt(QStringLiteral("link"), QStringLiteral("Symlink to the port to create."),
                                   QStringLiteral("path"), tavir::virtualPortsDir() + QStringLiteral("/ttyTAVIR0"));
  const QCommandLineOption addressOpt(QStringLiteral("address"), QStringLiteral("Slave address 1..247."),
                                      QStringLiteral("n"), QStringLiteral("247"));
  const QCommandLineOption typeOpt(QStringLiteral("type"), QStringLiteral("Device type in register 0 (8, 9 or 10)."),
                                   QStringLiteral("n"), QStringLiteral("8"));
  const QCommandLineOption delayOpt(QStringLiteral("delay"),
                                    QStringLiteral("Reply delay in milliseconds, or a range MIN-MAX to draw each "
                                                   "reply's delay from."),
                                    QStringLiteral("ms"), QStringLiteral("0"));
  const QCommandLineOption silentOpt(QStringLiteral("silent"), QStringLiteral("Hear requests but never answer."));
  const QCommandLineOption bootOpt(QStringLiteral("bootloader"),
                                   QStringLiteral("Start in the boot loader and take a firmware image (19200 baud)."));
  const QCommandLineOption atOnceOpt(QStringLiteral("at-once"),
                                     QStringLiteral("Boot loader: answer at once, as one behind a virtual port does."));
  const QCommandLineOption lateOpt(QStringLiteral("late"),
                                   QStringLiteral("Boot loader: answer frame N (counted from 0 over every frame heard) "
                                                  "MS late; may be repeated."),
                                   QStringLiteral("N:MS"));
  const QCommandLineOption loseFrameOpt(QStringLiteral("lose-frame"),
                                        QStringLiteral("Boot loader: frames N,... are lost on the way."),
                                        QStringLiteral("N"));
  const QCommandLineOption loseAnswerOpt(QStringLiteral("lose-answer"),
                                         QStringLiteral("Boot loader: frames N,... are taken, their answers lost."),
                                         QStringLiteral("N"));
  const QCommandLineOption doubleOpt(QStringLiteral("double"),
                                     QStringLiteral("Boot loader: the answers to frames N,... come twice in one go."),
                                     QStringLiteral("N"));
  const QCommandLineOption noiseOpt(QStringLiteral("noise"),
                                   QStringLiteral("Put the bytes HEX on the line every MS, whatever else it carries "
                                                  "(a noisy line), for example 1500:07."),
                                   QStringLiteral("MS:HEX"));
  const QCommandLineOption verboseOpt(QStringLiteral("verbose"), QStringLiteral("Print every request and reply in hex."));
  parser.addOptions({linkOpt, addressOpt, typeOpt, delayOpt, silentOpt, bootOpt, atOnceOpt, lateOpt, loseFrameOpt,
                     loseAnswerOpt, doubleOpt, noiseOpt, verboseOpt});
  parser.process(app);

  // Bad options end the program with code 2; failures to open the pseudo-terminal or create the
  // link end it with code 1.
  bool ok = false;
  const int address = parser.value(addressOpt).toInt(&ok);
  if (!ok || address < 1 || address > 247) {
    std::fprintf(stderr, "--address must be 1..247\n");
    return 2;
  }
  // The limit matches the uint16_t cast when the panel is built.
  const int type = parser.value(typeOpt).toInt(&ok);
  if (!ok || type < 0 || type > 0xFFFF) {
    std::fprintf(stderr, "--type must be 0..65535\n");
    return 2;
  }
  // "200" gives 200 as both ends of the range; "100-400" gives 100 and 400. "400-100" fails the
  // delayMost < delay check, and "1-2-3" fails the size check. "-5" splits into "" and "5", and
  // the empty first part fails toInt.
  const QStringList delayRange = parser.value(delayOpt).split(QLatin1Char('-'));
  const int delay = delayRange.first().toInt(&ok);
  bool okMost = true;
  const int delayMost = delayRange.size() == 2 ? delayRange.last().toInt(&okMost) : delay;
  if (!ok || !okMost || delayRange.size() > 2 || delay < 0 || delayMost < delay) {
    std::fprintf(stderr, "--delay must be milliseconds, or a range MIN-MAX\n");
    return 2;
  }

  tavir::SimPanel panel(static_cast<uint16_t>(type));
  panel.setAddress(static_cast<uint8_t>(address));
  // The first reply waits the lower bound; onExchange draws each later delay from the range.
  panel.replyDelayMs = delay;
  if (parser.isSet(silentOpt)) panel.fault = tavir::SimPanel::Fault::Silent;
  panel.inBootloader = parser.isSet(bootOpt);
  tavir::SimBootloader& loader = panel.bootloader;
  // A lineBaud of 0 makes the boot loader answer at once, as the start message at the end of main
  // also reports.
  if (parser.isSet(atOnceOpt)) loader.lineBaud = 0;
  // "5:1900" makes frame 5's answer 1900 ms late. If a frame number is given twice, the later
  // value wins.
  for (const QString& value : parser.values(lateOpt)) {
    const QStringList parts = value.split(QLatin1Char(':'));
    bool frameOk = false, msOk = false;
    const int frame = parts.size() == 2 ? parts[0].toInt(&frameOk) : -1;
    const int ms = parts.size() == 2 ? parts[1].toInt(&msOk) : -1;
    if (!frameOk || !msOk || frame < 0 || ms < 0) {
      std::fprintf(stderr, "--late takes FRAME:MS, for example 5:1900\n");
      return 2;
    }
    loader.lateAnswers[frame] = ms;
  }
  // The checks stop at the first option that fails to parse, so one message covers all three.
  if (!parseFrames(parser.values(loseFrameOpt), &loader.silentFrames) ||
      !parseFrames(parser.values(loseAnswerOpt), &loader.lostAnswers) ||
      !parseFrames(parser.values(doubleOpt), &loader.doubledAnswers)) {
    std::fprintf(stderr, "--lose-frame, --lose-answer and --double take frame numbers, for example 7,122\n");
    return 2;
  }

  int noiseEveryMs = 0;
  QByteArray noise;
  if (parser.isSet(noiseOpt)) {
    const QStringList parts = parser.value(noiseOpt).split(QLatin1Char(':'));
    bool msOk = false;
    noiseEveryMs = parts.size() == 2 ? parts[0].toInt(&msOk) : 0;
    noise = parts.size() == 2 ? QByteArray::fromHex(parts[1].toLatin1()) : QByteArray();
    // The round trip through hex rejects any text fromHex would silently skip. For example, "07
    // 08" fails because it comes back as "0708". Case is ignored, so "1500:0a" is accepted.
    if (!msOk || noiseEveryMs <= 0 || noise.isEmpty() || noise.toHex().toUpper() != parts[1].toLatin1().toUpper()) {
      std::fprintf(stderr, "--noise takes MS:HEX, for example 1500:07\n");
      return 2;
    }
  }

  // The pseudo-terminal is opened before any link is made, because the link points at its slave
  // path.
  tavir::PtyPanel pty(panel);
  QString error;
  if (!pty.open(&error)) {
    std::fprintf(stderr, "cannot open a pseudo-terminal: %s\n", qPrintable(error));
    return 1;
  }
  if (noiseEveryMs > 0) pty.strayBytesEvery(noiseEveryMs, noise);
  const QString link = parser.value(linkOpt);
  // An empty --link makes no link. Otherwise the link's folder is created private first, then the
  // link is made inside it.
  const QString linkFolder = link.isEmpty() ? QString() : QFileInfo(link).absolutePath();
  if (!link.isEmpty() && (!tavir::MakePrivateFolder(linkFolder, &error) || !pty.makeLink(link, &error))) {
    std::fprintf(stderr, "cannot create %s: %s\n", qPrintable(link), qPrintable(error));
    return 1;
  }
  // The programs list only the user's own links in a folder nobody else can
  // write to; one made earlier, or by someone else, may not be so.
  if (!link.isEmpty() && QFileInfo(linkFolder) == QFileInfo(tavir::virtualPortsDir()) &&
      !tavir::IsPrivateFolder(linkFolder))
    std::fprintf(stderr,
                 "note: %s is not yours alone (another owner, or writable by group or others): the programs do "
                 "not list the ports announced there\n",
                 qPrintable(linkFolder));
  const bool verbose = parser.isSet(verboseOpt);
  // Seeded once, so the reply delays vary from one run to the next.
  std::mt19937 random(std::random_device{}());
  // wasComplete is the lambda's own state (hence mutable), so the boot loader's holdings are
  // printed once, on the first exchange after complete turns true.
  pty.onExchange = [&panel, &pty, &random, verbose, delay, delayMost,
                    wasComplete = false](const QByteArray& request, const QList<tavir::ReplyPiece>& reply) mutable {
    // The next reply's delay, drawn from the range.
    panel.replyDelayMs = std::uniform_int_distribution<int>(delay, delayMost)(random);
    // Outside the boot loader, it warns when a request arrives while the answer to an earlier one
    // is still being sent.
    if (!panel.inBootloader && pty.answering())
      say(QStringLiteral("!! heard while its answer to an earlier frame is still on the way: ") + hex(request));
    QByteArray whole;
    for (const auto& piece : reply) whole += piece.bytes;
    if (verbose && panel.inBootloader) {
      // framesHeard already counts this frame, so subtracting one gives its number from 0, the
      // same numbering that --late and the lose options use.
      const int n = panel.bootloader.framesHeard - 1;
      QString line = QStringLiteral("<- frame %1: %2").arg(n).arg(describeBootFrame(request));
      if (panel.bootloader.silentFrames.contains(n)) line += QStringLiteral(", lost on the way");
      if (panel.bootloader.lostAnswers.contains(n)) line += QStringLiteral(", taken, its answer lost");
      line += whole.isEmpty() ? QStringLiteral("; no answer") : QStringLiteral("; answer ") + hex(whole);
      if (panel.bootloader.lateAnswers.contains(n))
        line += QStringLiteral(" %1 ms late").arg(panel.bootloader.lateAnswers.value(n));
      say(line);
    } else if (verbose) {
      say(QStringLiteral("<- ") + hex(request));
      say(whole.isEmpty() ? QStringLiteral("-> (no reply)") : QStringLiteral("-> ") + hex(whole));
    }
    if (panel.bootloader.complete && !wasComplete) {
      wasComplete = true;
      for (const QString& line : bootloaderHolds(panel.bootloader)) say(line);
    }
  };

  // Reports bytes that arrived at a speed other than the panel's, which the panel ignores; this is
  // printed only with --verbose.
  pty.onOtherSpeed = [&panel, verbose](const QByteArray& bytes, int baud) {
    if (verbose)
      say(QStringLiteral("<- %1 at %2 baud: not heard, the panel is at %3")
              .arg(hex(bytes))
              .arg(baud)
              .arg(tavir::SimPanel::baudOfCode(panel.baudCode())));
  };

  // Quit through the event loop on SIGINT/SIGTERM so the link is removed.
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return 1;
  QSocketNotifier signalNotifier(signalPipe[0], QSocketNotifier::Read);
  QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
  // No flags and an empty mask; the handler only has to wake the event loop.
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);

  // The printed port and link are the paths to point the service program at.
  say(QStringLiteral("port: %1").arg(pty.slavePath()));
  if (!pty.linkPath().isEmpty()) say(QStringLiteral("link: %1").arg(pty.linkPath()));
  if (panel.inBootloader)
    say(panel.bootloader.lineBaud > 0
            ? QStringLiteral("boot loader, 19200 baud, each answer as slow as on that line; Ctrl+C to stop")
            : QStringLiteral("boot loader, 19200 baud, each answer at once; Ctrl+C to stop"));
  else
    say(QStringLiteral("address %1, device type %2, 9600 baud; Ctrl+C to stop").arg(address).arg(type));
  if (noiseEveryMs > 0) say(QStringLiteral("noise: %1 on the line every %2 ms").arg(hex(noise)).arg(noiseEveryMs));

  // exec returns once a signal has quit the loop, and removing the link afterwards leaves no stale
  // link behind.
  const int rc = app.exec();
  pty.removeLink();
  return rc;
}
