// The V1.03-01 window on a virtual clock, with a simulated panel behind a
// scripted port: tests click the real controls and read the log, grids and
// status panels, and the exact frames on the wire.
#pragma once
#include "platform/fixed_answer_file_dialog.h"
#include "platform/fixed_port_list.h"
#include "platform/recording_error_box.h"
#include "platform/fixed_answer_question_box.h"
#include "platform/scripted_port.h"
#include "platform/virtual_clock.h"
#include "sim_bridge.h"
#include "sim_panel.h"
#include "test_link_rig.h"
#include "edition_v103/edition_v103.h"
#include "edition_v103_01/edition_v103_01.h"
#include "window/main_window.h"
#include "window/widget_views.h"

#include <QAbstractButton>
#include <QAction>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace tavir::test {

struct WindowRig {
  explicit WindowRig(bool create = true, const EditionSetup& edition = editionV10301())
      : port(clock), form({clock, port, question, ports, openDialog, errors}, edition), bridge(sim, port, clock) {
    // A machine with one serial port: the start-up port list finds it and
    // neither reads nor reports a "comports.txt".
    ports.names = {QStringLiteral("COM1")};
    if (create) form.FormCreate();
  }

  template <typename T = QObject> T* find(const QString& name) {
    T* o = form.findChild<T*>(name);
    EXPECT_NE(o, nullptr) << name.toStdString();
    return o;
  }
  // A user's click on a button, check box, radio button or menu item.
  void click(const QString& name) {
    QObject* o = form.findChild<QObject*>(name);
    ASSERT_NE(o, nullptr) << name.toStdString();
    if (auto* b = qobject_cast<QAbstractButton*>(o))
      b->click();
    else if (auto* a = qobject_cast<QAction*>(o))
      a->trigger();
    else
      FAIL() << "not clickable: " << name.toStdString();
  }
  // The window on screen with the keyboard, for tests that type or move the focus.
  void showActive() {
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  }
  // Keys typed into a control after selecting what it holds, so they replace it;
  // "\b" stands for Backspace.
  void typeInto(const QString& name, const QString& keys) {
    auto* w = form.findChild<QWidget*>(name);
    ASSERT_NE(w, nullptr) << name.toStdString();
    w->setFocus();
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    for (QChar c : keys) {
      if (c == QLatin1Char('\b'))
        QTest::keyClick(w, Qt::Key_Backspace);
      else
        QTest::keyClicks(w, QString(c));
    }
  }
  QStringList log() { return form.log().lines(); }
  QString statusPanel(int i) { return form.panels().panel(i); }
  // Frames written so far, as "F7 03 00 ..." texts.
  QStringList wire() {
    QStringList out;
    for (const auto& f : port.written) out << hex(f);
    return out;
  }
  void advance(long long ms) { clock.advance(ms); }
  bool advanceUntil(const std::function<bool()>& pred, long long limitMs = 60000) {
    return clock.advanceUntil(pred, limitMs);
  }
  // Runs until no sequence, reply or parked click is left, then a while more
  // so that anything sent late would show.
  void settle(long long afterMs = 2000) {
    advanceUntil([this] {
      auto& l = form.link();
      return form.state().LinkMode == lmIdle && !l.Timer_Rx().enabled() && !l.Timer_Wait().enabled() &&
             !l.Timer_Programm().enabled();
    });
    advance(afterMs);
  }
  // Runs until the transaction in progress has ended.
  void finishExchange() {
    advanceUntil([this] { return !form.link().Timer_Rx().enabled(); });
  }

  VirtualClock clock;
  ScriptedPort port;
  FixedAnswerQuestionBox question{true};
  FixedPortList ports;
  FixedAnswerFileDialog openDialog; // cancels unless a test gives it a file
  RecordingErrorBox errors;
  TForm1 form;
  SimPanel sim;
  SimBridge bridge;
};

} // namespace tavir::test
