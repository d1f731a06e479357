// tavir_upgrade_bench: how long a firmware upgrade of a full image takes
// against a boot loader that takes its bytes no faster than a 19200-baud line
// carries them, compared with the least it can take: every frame and every
// acknowledgement on the line (10 bits a byte) plus the 5 ms the program
// waits after each reply before it handles it. The program runs with its
// real serial code and timers; the boot loader sits on a pseudo-terminal.
//
//   tavir_upgrade_bench [--eeprom BYTES]   (0..2048, default 2048)
//
// Prints the measured time, the wire time with the waits, and their ratio.
// Exits 1 when the image did not reach the boot loader intact.
#include "edition_v103_01/edition_v103_01.h"
#include "edition_v103_01/firmware_upgrade.h"
#include "platform/fixed_answer_file_dialog.h"
#include "platform/fixed_answer_question_box.h"
#include "platform/fixed_port_list.h"
#include "platform/recording_error_box.h"
#include "platform/qt_serial_port.h"
#include "platform/qt_timer.h"
#include "pty_panel.h"
#include "sim_panel.h"
#include "test_firmware_file.h"
#include "window/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>

using namespace tavir;

namespace {
constexpr int kLineSpeed = 19200;
constexpr int kEndOfReplyWaitMs = 5;
constexpr int kAckBytes = 2;
} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QCommandLineParser parser;
  parser.addHelpOption();
  const QCommandLineOption eepromOpt(QStringLiteral("eeprom"), QStringLiteral("EEPROM bytes in the image (0..2048)."),
                                     QStringLiteral("bytes"), QStringLiteral("2048"));
  parser.addOption(eepromOpt);
  parser.process(app);
  bool ok = false;
  const int eeprom = parser.value(eepromOpt).toInt(&ok);
  if (!ok || eeprom < 0 || eeprom > 2048) {
    std::fprintf(stderr, "--eeprom must be 0..2048\n");
    return 2;
  }

  SimPanel sim;
  sim.inBootloader = true;
  sim.bootloader.lineBaud = kLineSpeed;
  PtyPanel pty(sim);
  QString error;
  if (!pty.open(&error)) {
    std::fprintf(stderr, "pseudo-terminal: %s\n", qPrintable(error));
    return 1;
  }
  const test::FirmwareFile file(test::FirmwareFile::kMinSize + eeprom);

  QtTimerFactory timers;
  QtSerialPort port(timers);
  FixedAnswerQuestionBox question(true);
  FixedPortList ports;
  ports.names = {pty.slavePath()};
  FixedAnswerFileDialog openDialog;
  RecordingErrorBox errors;
  openDialog.answer = file.path;
  TForm1 form({timers, port, question, ports, openDialog, errors}, editionV10301());
  form.FormCreate();
  port.setPortName(pty.slavePath());

  QElapsedTimer clock;
  clock.start();
  form.findChild<QAction*>(QStringLiteral("CustomItem13"))->trigger();
  while (form.state().LinkMode != lmIdle && clock.elapsed() < 600'000) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::usleep(200);
  }
  const double measuredS = clock.nsecsElapsed() / 1e9;

  qsizetype lineBytes = 0;
  for (const QByteArray& frame : sim.requests) lineBytes += frame.size() + kAckBytes;
  const double wireS = lineBytes * 10.0 / kLineSpeed;
  const double waitsS = sim.requests.size() * kEndOfReplyWaitMs / 1000.0;
  const bool intact = sim.bootloader.complete && sim.bootloader.flash == file.flash() &&
                      sim.bootloader.eeprom == file.eepromAsSent() && sim.bootloader.refused.isEmpty();

  std::printf("image: 61440 flash bytes, %d EEPROM bytes; %lld frames, %lld bytes on the line at %d baud\n", eeprom,
              static_cast<long long>(sim.requests.size()), static_cast<long long>(lineBytes), kLineSpeed);
  std::printf("measured:            %8.3f s\n", measuredS);
  std::printf("wire time + waits:   %8.3f s  (%.3f s on the line, %.3f s of end-of-reply waits)\n", wireS + waitsS,
              wireS, waitsS);
  std::printf("ratio:               %8.3f\n", measuredS / (wireS + waitsS));
  std::printf("image %s\n", intact ? "received intact" : "NOT received intact");
  return intact ? 0 : 1;
}
