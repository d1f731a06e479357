// The V.1.02 window on a virtual clock with a simulated panel behind a
// scripted port, and the same window on the real serial layer for a
// pseudo-terminal. Tests click the real controls and read the log, grids,
// status panels, groups and the exact frames on the wire.
#pragma once
#include "edition_v102/calibration_frame_v102.h"
#include "edition_v102/calibration_page_v102.h"
#include "edition_v102/interface_group_v102.h"
#include "edition_v102/param_frame_v102.h"
#include "edition_v102/programming_page_v102.h"
#include "edition_v102/status_page_v102.h"
#include "edition_v102/window_v102.h"
#include "platform/fixed_answer_question_box.h"
#include "platform/fixed_port_list.h"
#include "platform/qt_serial_port.h"
#include "platform/qt_timer.h"
#include "platform/posix_file_system.h"
#include "platform/recording_error_box.h"
#include "platform/recording_file_system.h"
#include "platform/scripted_port.h"
#include "platform/virtual_clock.h"
#include "sim_bridge.h"
#include "sim_panel.h"
#include "test_link_rig.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace tavir::test {

// What the V.1.02 window offers a test, whatever runs beneath it.
template <typename Rig> struct V102Controls {
  v102::TForm1& form() { return static_cast<Rig*>(this)->form; }
  // A user's click on a button, check box or menu item.
  void click(const QString& name) {
    QObject* o = form().template findChild<QObject*>(name);
    ASSERT_NE(o, nullptr) << name.toStdString();
    if (auto* b = qobject_cast<QAbstractButton*>(o))
      b->click();
    else if (auto* a = qobject_cast<QAction*>(o))
      a->trigger();
    else
      FAIL() << "not clickable: " << name.toStdString();
  }
  QStringList log() { return form().log().lines(); }
  QString statusPanel(int i) { return form().panels().panel(i); }
  QString statusButton() { return form().statusPage->TeButton11->text(); }
  bool groupsEnabled() {
    const bool control = form().statusPage->TeGroupBox5->isEnabled();
    EXPECT_EQ(control, form().interfaceGroup->TeGroupBox2->isEnabled()) << "the two groups go together";
    return control;
  }
  void showTab(int index) { form().TePageControl1->setCurrentIndex(index); }
  // Types into the current-address box over whatever it shows, then Enter.
  void typeAddress(const QString& keys) {
    QSpinBox* box = form().interfaceGroup->TeSpinEdit1;
    box->selectAll();
    QTest::keyClicks(box, keys);
    QTest::keyClick(box, Qt::Key_Return);
  }
  // Opens the speed list and takes an entry with Enter.
  void pickPanelSpeed(int index) {
    QComboBox* list = form().interfaceGroup->TeSComboBox1;
    list->showPopup();
    list->view()->setCurrentIndex(list->model()->index(index, 0));
    QTest::keyClick(list->view(), Qt::Key_Return);
  }
  // Picks a port under "Connection" > "Port".
  void pickPort(const QString& name) {
    for (QAction* item : form().PORT1->actions())
      if (item->text() == name) {
        item->trigger();
        return;
      }
    FAIL() << "no port " << name.toStdString();
  }
  void startPolling() {
    click("TeCheckBox2");
    click("TeButton11");
  }
};

struct V102Rig : V102Controls<V102Rig> {
  explicit V102Rig(bool create = true)
      : port(clock), form({clock, port, errors, ports, question, files, keyDir.path()}), bridge(sim, port, clock) {
    ports.names = {QStringLiteral("COM1")};
    if (create) form.FormCreate();
  }
  // Frames written so far, as "F7 03 00 ..." texts.
  QStringList wire() {
    QStringList out;
    for (const auto& f : port.written) out << hex(f);
    return out;
  }
  // When each frame starting with prefix went out.
  QList<long long> sentAt(const QString& prefix) {
    QList<long long> at;
    for (int i = 0; i < port.written.size(); ++i)
      if (hex(port.written[i]).startsWith(prefix)) at << port.writtenAtMs[i];
    return at;
  }
  bool awaiting() { return form.link().Timer1().enabled(); }
  void advance(long long ms) { clock.advance(ms); }
  bool advanceUntil(const std::function<bool()>& pred, long long limitMs = 60000) {
    return clock.advanceUntil(pred, limitMs);
  }
  // Runs until the transaction in progress has ended; returns when it did.
  long long finishExchange() {
    advanceUntil([this] { return !awaiting(); });
    return clock.nowMs();
  }

  VirtualClock clock;
  ScriptedPort port;
  RecordingErrorBox errors;
  FixedPortList ports;
  FixedAnswerQuestionBox question;
  RecordingFileSystem files;
  QTemporaryDir keyDir; // the folder of "masterkey.dat"
  v102::TForm1 form;
  SimPanel sim;
  SimBridge bridge;
};

// The window on QSerialPort and real timers; waits are bounded so a broken
// line fails, not hangs.
struct RealLineV102 : V102Controls<RealLineV102> {
  explicit RealLineV102(const QString& device)
      : port(timers), form({timers, port, errors, ports, question, files, keyDir.path()}) {
    ports.names = {device};
    form.FormCreate();
  }
  bool waitFor(const std::function<bool()>& pred, int ms = 10000) {
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < ms) QTest::qWait(5);
    return pred();
  }

  QtTimerFactory timers;
  QtSerialPort port;
  RecordingErrorBox errors;
  FixedPortList ports;
  FixedAnswerQuestionBox question;
  PosixFileSystem files;
  QTemporaryDir keyDir;
  v102::TForm1 form;
};

} // namespace tavir::test
