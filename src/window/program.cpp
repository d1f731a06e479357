/*
 * Builds the Qt application and the platform's timers, serial port, question box, open-file
 * dialog, error box and port list, then hands them to the main window with the edition's setup.
 * The window is set up, centred and shown, and the event loop runs until it quits, its result
 * being the program's return value.
 */
#include "window/program.h"

#include "platform/qt_error_box.h"
#include "platform/qt_open_file_dialog.h"
#include "platform/qt_question_box.h"
#include "platform/qt_serial_port.h"
#include "platform/qt_timer.h"
#include "platform/system_port_list.h"

#include <QApplication>
#include <QScreen>

namespace tavir {

int RunProgram(int argc, char** argv, const std::function<EditionSetup()>& edition) {
  QApplication app(argc, argv);
  QtTimerFactory timers;
  QtSerialPort port(timers);
  QtQuestionBox question;
  SystemPortList ports;
  QtOpenFileDialog openDialog;
  QtErrorBox errors;
  TForm1 form({timers, port, question, ports, openDialog, errors}, edition());
  question.setParent(&form);
  openDialog.setParent(&form);
  errors.setParent(&form);
  form.FormCreate();
  // Without a screen the window keeps its current position.
  if (const QScreen* screen = form.screen()) // the window opens centred on the screen
    form.move(screen->availableGeometry().center() - QPoint(form.width() / 2, form.outerHeight() / 2));
  form.show();
  return app.exec();
}

} // namespace tavir
