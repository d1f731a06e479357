// The window on the real serial layer and real timers, for end-to-end tests
// over a pseudo-terminal. Waits are bounded so a broken line fails, not hangs.
#pragma once
#include "platform/fixed_answer_file_dialog.h"
#include "platform/fixed_port_list.h"
#include "platform/recording_error_box.h"
#include "platform/qt_serial_port.h"
#include "platform/qt_timer.h"
#include "platform/fixed_answer_question_box.h"
#include "test_link_rig.h"
#include "edition_v103_01/edition_v103_01.h"
#include "window/main_window.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

namespace tavir::test {

struct RealLineWindow {
  // The port list offers just this device, which becomes the port.
  explicit RealLineWindow(const QString& device)
      : RealLineWindow([device](RealLineWindow& w) { w.ports.names = {device}; }) {
    form.ComPort1().setPortName(device);
  }
  // setup runs before the window's start-up (to choose the port list, say).
  explicit RealLineWindow(const std::function<void(RealLineWindow&)>& setup)
      : port(timers), form({timers, port, question, ports, openDialog, errors}, editionV10301()) {
    setup(*this);
    form.FormCreate();
  }
  void click(const QString& name) {
    auto* b = form.findChild<QAbstractButton*>(name);
    ASSERT_NE(b, nullptr) << name.toStdString();
    b->click();
  }
  QStringList log() { return form.log().lines(); }
  // Runs the event loop until pred holds or ms have passed.
  bool waitFor(const std::function<bool()>& pred, int ms = 10000) {
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < ms) QTest::qWait(5);
    return pred();
  }
  bool waitForLastLine(const QString& line, int ms = 10000) {
    return waitFor([&] { return !log().isEmpty() && log().last() == line; }, ms);
  }

  QtTimerFactory timers;
  QtSerialPort port;
  FixedAnswerQuestionBox question{true};
  FixedPortList ports;
  FixedAnswerFileDialog openDialog; // cancels unless a test gives it a file
  RecordingErrorBox errors;
  TForm1 form;
};

} // namespace tavir::test
