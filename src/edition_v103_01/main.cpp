// Edition V1.03-01: the service tool with status, programming and
// special-programming tabs, device search and firmware upgrade.
#include "platform/qt_open_file_dialog.h"
#include "platform/qt_question_box.h"
#include "platform/qt_serial_port.h"
#include "platform/qt_timer.h"
#include "platform/system_port_list.h"
#include "edition_v103_01/edition_v103_01.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  tavir::QtTimerFactory timers;
  tavir::QtSerialPort port(timers);
  tavir::QtQuestionBox question;
  tavir::SystemPortList ports;
  tavir::QtOpenFileDialog openDialog;
  tavir::TForm1 form({timers, port, question, ports}, tavir::editionV10301(openDialog));
  question.setParent(&form);
  openDialog.setParent(&form);
  form.FormCreate();
  if (const QScreen* screen = form.screen()) // the window opens centred on the screen
    form.move(screen->availableGeometry().center() - QPoint(form.width() / 2, form.outerHeight() / 2));
  form.show();
  return app.exec();
}
