// tavir_window_grab: runs a program's window offscreen against a simulated
// panel on a pseudo-terminal, plays a short script of user steps through the
// real controls and the real serial code, and saves a picture of the window.
// For looking at the window on a machine without a screen.
//
//   tavir_window_grab --out shot.png [--address N] [--edition v103-01|v103]
//                     [--silent] [--bootloader] [--open FILE] step...
// --bootloader: the panel sits in its boot loader and takes firmware frames;
// --open FILE: the open dialog accepts FILE (it cancels otherwise).
// Steps: click:NAME (button, check box, menu item), tab:N, wait:MS,
//        set:NAME=VALUE (spin box or list), port (pick the panel's port).
#include "edition_v103_01/edition_v103_01.h"
#include "platform/fixed_answer_file_dialog.h"
#include "platform/fixed_answer_question_box.h"
#include "platform/fixed_port_list.h"
#include "platform/qt_serial_port.h"
#include "platform/qt_timer.h"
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
#include <QThread>

#include <cstdio>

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

bool play(TForm1& form, const QString& step, const QString& portPath) {
  const QString verb = step.section(QLatin1Char(':'), 0, 0);
  const QString arg = step.section(QLatin1Char(':'), 1);
  if (verb == QLatin1String("wait")) {
    pump(arg.toInt());
  } else if (verb == QLatin1String("tab")) {
    form.TePageControl1->setCurrentIndex(arg.toInt());
  } else if (verb == QLatin1String("port")) {
    for (QAction* a : form.PORT1->actions())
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
  const QCommandLineOption bootOpt(QStringLiteral("bootloader"), QStringLiteral("The panel is in its boot loader."));
  const QCommandLineOption openOpt(QStringLiteral("open"), QStringLiteral("File the open dialog accepts."),
                                   QStringLiteral("file"));
  parser.addOptions({outOpt, addressOpt, silentOpt, bootOpt, openOpt});
  parser.addPositionalArgument(QStringLiteral("steps"), QStringLiteral("click:NAME tab:N wait:MS set:NAME=V port"));
  parser.process(app);

  SimPanel sim;
  sim.setAddress(static_cast<uint8_t>(parser.value(addressOpt).toInt()));
  if (parser.isSet(silentOpt)) sim.fault = SimPanel::Fault::Silent;
  sim.inBootloader = parser.isSet(bootOpt);
  PtyPanel pty(sim);
  QString error;
  if (!pty.open(&error)) {
    std::fprintf(stderr, "pseudo-terminal: %s\n", qPrintable(error));
    return 1;
  }

  QtTimerFactory timers;
  QtSerialPort port(timers);
  FixedAnswerQuestionBox question(true);
  FixedPortList ports;
  ports.names = {QStringLiteral("COM1"), pty.slavePath()};
  FixedAnswerFileDialog openDialog;
  if (parser.isSet(openOpt)) openDialog.answer = QFileInfo(parser.value(openOpt)).absoluteFilePath();
  TForm1 form({timers, port, question, ports}, editionV10301(openDialog));
  form.FormCreate();
  form.show();
  pump(100);
  for (const QString& step : parser.positionalArguments()) {
    if (!play(form, step, pty.slavePath())) {
      std::fprintf(stderr, "cannot play step %s\n", qPrintable(step));
      return 1;
    }
  }
  pump(100);
  if (!form.grab().save(parser.value(outOpt))) return 1;
  std::printf("%s\n", qPrintable(form.log().lines().join(QLatin1Char('\n'))));
  return 0;
}
