// Edition V.1.02: the earlier service tool with its own link, status and
// interface commands.
#include "edition_v102/window_v102.h"
#include "platform/posix_file_system.h"
#include "platform/qt_error_box.h"
#include "platform/qt_question_box.h"
#include "platform/qt_serial_port.h"
#include "platform/qt_timer.h"
#include "platform/system_port_list.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  tavir::QtTimerFactory timers;
  tavir::QtSerialPort port(timers);
  tavir::QtErrorBox errors;
  tavir::QtQuestionBox question;
  tavir::SystemPortList ports;
  tavir::PosixFileSystem files;
  tavir::v102::TForm1 form({timers, port, errors, ports, question, files});
  errors.setParent(&form);
  question.setParent(&form);
  form.FormCreate();
  if (const QScreen* screen = form.screen()) // the window opens centred on the screen
    form.move(screen->availableGeometry().center() - form.rect().center());
  form.show();
  return app.exec();
}
