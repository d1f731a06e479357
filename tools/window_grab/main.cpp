// tavir_window_grab: runs a program's window offscreen against a simulated
// panel on a pseudo-terminal, plays a short script of user steps through the
// real controls and the real serial code, and saves a picture of the window.
// For looking at the window on a machine without a screen.
//
//   tavir_window_grab --out shot.png [--address N] [--edition v103-01|v103|v102]
//                     [--silent] [--delay MS] [--bootloader] [--open FILE] [--link PATH] step...
// --delay MS: the panel answers each request MS late, so that clicks wait;
// --bootloader: the panel sits in its boot loader and takes firmware frames;
// --open FILE: the open dialog accepts FILE (it cancels otherwise);
// --link PATH: the panel's port is listed as a link at PATH, as the simulated
// panel announces it, rather than as its /dev/pts name.
// Steps: click:NAME (button, check box, menu item), tab:N, wait:MS,
//        set:NAME=VALUE (spin box or list), port (pick the panel's port).
// V.1.02's frames name their controls after themselves: click:Frame21.TeButton1.
#include "edition_v102/window_v102.h"
#include "edition_v103/edition_v103.h"
#include "edition_v103_01/edition_v103_01.h"
#include "platform/fixed_answer_file_dialog.h"
#include "platform/recording_error_box.h"
#include "platform/fixed_answer_question_box.h"
#include "platform/fixed_port_list.h"
#include "platform/posix_file_system.h"
#include "platform/qt_serial_port.h"
#include "platform/qt_timer.h"
#include "platform/virtual_ports.h"
#include "pty_panel.h"
#include "sim_panel.h"
#include "window/main_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMenu>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <functional>
#include <memory>

using namespace tavir;

namespace {

void pump(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(2);
  }
}

// Steps reach the controls by name, so they play on either edition's window.
bool play(QWidget& form, const QString& step, const QString& portPath) {
  const QString verb = step.section(QLatin1Char(':'), 0, 0);
  const QString arg = step.section(QLatin1Char(':'), 1);
  if (verb == QLatin1String("wait")) {
    pump(arg.toInt());
  } else if (verb == QLatin1String("tab")) {
    auto* pages = form.findChild<QTabWidget*>(QStringLiteral("TePageControl1"));
    if (!pages) return false;
    pages->setCurrentIndex(arg.toInt());
  } else if (verb == QLatin1String("port")) {
    auto* ports = form.findChild<QMenu*>(QStringLiteral("PORT1"));
    if (!ports) return false;
    for (QAction* a : ports->actions())
      if (a->text() == portPath) a->trigger();
  } else if (verb == QLatin1String("click")) {
    QObject* o = form.findChild<QObject*>(arg);
    if (auto* b = qobject_cast<QAbstractButton*>(o))
      b->click();
    else if (auto* a = qobject_cast<QAction*>(o))
      a->trigger();
    else
      return false;
  } else if (verb == QLatin1String("set")) {
    const QString name = arg.section(QLatin1Char('='), 0, 0);
    const int value = arg.section(QLatin1Char('='), 1).toInt();
    QObject* o = form.findChild<QObject*>(name);
    if (auto* s = qobject_cast<QSpinBox*>(o))
      s->setValue(value);
    else if (auto* c = qobject_cast<QComboBox*>(o)) {
      c->setCurrentIndex(value);
      emit c->activated(value);
    } else
      return false;
  } else {
    return false;
  }
  pump(50);
  return true;
}

} // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCommandLineParser parser;
  parser.addHelpOption();
  const QCommandLineOption outOpt(QStringLiteral("out"), QStringLiteral("PNG file to write."), QStringLiteral("file"),
                                  QStringLiteral("window.png"));
  const QCommandLineOption addressOpt(QStringLiteral("address"), QStringLiteral("Panel address."), QStringLiteral("n"),
                                      QStringLiteral("247"));
  const QCommandLineOption silentOpt(QStringLiteral("silent"), QStringLiteral("The panel never answers."));
  const QCommandLineOption delayOpt(QStringLiteral("delay"), QStringLiteral("The panel answers this late."),
                                    QStringLiteral("ms"), QStringLiteral("0"));
  const QCommandLineOption editionOpt(QStringLiteral("edition"),
                                      QStringLiteral("v103-01 (Tavir_4i_103_01), v103 (tavir_4i_103) or v102 (Tavir_4i)."),
                                      QStringLiteral("name"), QStringLiteral("v103-01"));
  const QCommandLineOption bootOpt(QStringLiteral("bootloader"), QStringLiteral("The panel is in its boot loader."));
  const QCommandLineOption openOpt(QStringLiteral("open"), QStringLiteral("File the open dialog accepts."),
                                   QStringLiteral("file"));
  const QCommandLineOption linkOpt(QStringLiteral("link"), QStringLiteral("Link to the panel's port to list."),
                                   QStringLiteral("path"));
  parser.addOptions({outOpt, addressOpt, silentOpt, delayOpt, editionOpt, bootOpt, openOpt, linkOpt});
  parser.addPositionalArgument(QStringLiteral("steps"), QStringLiteral("click:NAME tab:N wait:MS set:NAME=V port"));
  parser.process(app);

  SimPanel sim;
  sim.setAddress(static_cast<uint8_t>(parser.value(addressOpt).toInt()));
  if (parser.isSet(silentOpt)) sim.fault = SimPanel::Fault::Silent;
  sim.replyDelayMs = parser.value(delayOpt).toInt();
  sim.inBootloader = parser.isSet(bootOpt);
  PtyPanel pty(sim);
  QString error;
  if (!pty.open(&error)) {
    std::fprintf(stderr, "pseudo-terminal: %s\n", qPrintable(error));
    return 1;
  }

  QString portPath = pty.slavePath();
  if (parser.isSet(linkOpt)) {
    portPath = QFileInfo(parser.value(linkOpt)).absoluteFilePath();
    if (!MakePrivateFolder(QFileInfo(portPath).path(), &error) || !pty.makeLink(portPath, &error)) {
      std::fprintf(stderr, "link %s: %s\n", qPrintable(portPath), qPrintable(error));
      return 1;
    }
  }

  QtTimerFactory timers;
  QtSerialPort port(timers);
  FixedAnswerQuestionBox question(true);
  RecordingErrorBox errors;
  FixedPortList ports;
  ports.names = {QStringLiteral("COM1"), portPath};
  FixedAnswerFileDialog openDialog;
  if (parser.isSet(openOpt)) openDialog.answer = QFileInfo(parser.value(openOpt)).absoluteFilePath();
  PosixFileSystem files;
  QTemporaryDir keyFolder; // a key file written on the way is not left behind
  std::unique_ptr<QWidget> window;
  std::function<QStringList()> logLines;
  const QString edition = parser.value(editionOpt);
  if (edition == QLatin1String("v102")) {
    auto form = std::make_unique<v102::TForm1>(
        v102::WindowDeps{timers, port, errors, ports, question, files, keyFolder.path()});
    form->FormCreate();
    logLines = [f = form.get()] { return f->log().lines(); };
    window = std::move(form);
  } else if (edition == QLatin1String("v103-01") || edition == QLatin1String("v103")) {
    auto form = std::make_unique<TForm1>(WindowDeps{timers, port, question, ports, openDialog, errors},
                                         edition == QLatin1String("v103") ? editionV103() : editionV10301());
    form->FormCreate();
    logLines = [f = form.get()] { return f->log().lines(); };
    window = std::move(form);
  } else {
    std::fprintf(stderr, "unknown edition %s\n", qPrintable(edition));
    return 1;
  }
  window->show();
  pump(100);
  for (const QString& step : parser.positionalArguments()) {
    if (!play(*window, step, portPath)) {
      std::fprintf(stderr, "cannot play step %s\n", qPrintable(step));
      return 1;
    }
  }
  pump(100);
  if (!window->grab().save(parser.value(outOpt))) return 1;
  std::printf("%s\n", qPrintable(logLines().join(QLatin1Char('\n'))));
  for (const QString& message : errors.shown) std::printf("[box] %s\n", qPrintable(message));
  return 0;
}
