// tavir_sim_panel: a simulated ТАВИР-4И panel on a pseudo-terminal, for trying
// the service program without hardware. Point the program at the printed link
// (or the /dev/pts path) as if it were a serial port.
#include "platform/virtual_ports.h"
#include "pty_panel.h"
#include "sim_panel.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int) {
  const char c = 1;
  [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &c, 1);
}

QString hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ').toUpper()); }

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
  const QCommandLineOption delayOpt(QStringLiteral("delay"), QStringLiteral("Reply delay in milliseconds."),
                                    QStringLiteral("ms"), QStringLiteral("0"));
  const QCommandLineOption silentOpt(QStringLiteral("silent"), QStringLiteral("Hear requests but never answer."));
  const QCommandLineOption bootOpt(QStringLiteral("bootloader"),
                                   QStringLiteral("Start in the boot loader and take a firmware image (19200 baud)."));
  const QCommandLineOption verboseOpt(QStringLiteral("verbose"), QStringLiteral("Print every request and reply in hex."));
  parser.addOptions({linkOpt, addressOpt, typeOpt, delayOpt, silentOpt, bootOpt, verboseOpt});
  parser.process(app);

  bool ok = false;
  const int address = parser.value(addressOpt).toInt(&ok);
  if (!ok || address < 1 || address > 247) {
    std::fprintf(stderr, "--address must be 1..247\n");
    return 2;
  }
  const int type = parser.value(typeOpt).toInt(&ok);
  if (!ok || type < 0 || type > 0xFFFF) {
    std::fprintf(stderr, "--type must be 0..65535\n");
    return 2;
  }
  const int delay = parser.value(delayOpt).toInt(&ok);
  if (!ok || delay < 0) {
    std::fprintf(stderr, "--delay must be a number of milliseconds\n");
    return 2;
  }

  tavir::SimPanel panel(static_cast<uint16_t>(type));
  panel.setAddress(static_cast<uint8_t>(address));
  panel.replyDelayMs = delay;
  if (parser.isSet(silentOpt)) panel.fault = tavir::SimPanel::Fault::Silent;
  panel.inBootloader = parser.isSet(bootOpt);

  tavir::PtyPanel pty(panel);
  QString error;
  if (!pty.open(&error)) {
    std::fprintf(stderr, "cannot open a pseudo-terminal: %s\n", qPrintable(error));
    return 1;
  }
  const QString link = parser.value(linkOpt);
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
  pty.onExchange = [&panel, verbose, wasComplete = false](const QByteArray& request,
                                                          const QList<tavir::ReplyPiece>& reply) mutable {
    if (verbose) {
      say(QStringLiteral("<- ") + hex(request));
      QByteArray whole;
      for (const auto& piece : reply) whole += piece.bytes;
      say(whole.isEmpty() ? QStringLiteral("-> (no reply)") : QStringLiteral("-> ") + hex(whole));
    }
    if (panel.bootloader.complete && !wasComplete) {
      wasComplete = true;
      say(QStringLiteral("boot loader: firmware image complete, EEPROM pages %1")
              .arg(panel.bootloader.eepromPagesTaken.size()));
    }
  };

  // Quit through the event loop on SIGINT/SIGTERM so the link is removed.
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return 1;
  QSocketNotifier signalNotifier(signalPipe[0], QSocketNotifier::Read);
  QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);

  say(QStringLiteral("port: %1").arg(pty.slavePath()));
  if (!pty.linkPath().isEmpty()) say(QStringLiteral("link: %1").arg(pty.linkPath()));
  if (panel.inBootloader)
    say(QStringLiteral("boot loader, 19200 baud, each answer as slow as on that line; Ctrl+C to stop"));
  else
    say(QStringLiteral("address %1, device type %2, 9600 baud; Ctrl+C to stop").arg(address).arg(type));

  const int rc = app.exec();
  pty.removeLink();
  return rc;
}
