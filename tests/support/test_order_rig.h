// The V1.03 window with every state of its exchange log kept, and the
// requests of every kind a technician can click, each with the frame it
// sends: for tests of what goes out when, and what each reply is taken for.
#pragma once
#include "common/register_map.h"
#include "common/texts.h"
#include "test_window_rig.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTest>

namespace tavir::test {

inline QString writeFrame(int reg, int value, int address = 247) { return hex(SimPanel::request(address, 0x06, reg, value)); }
inline QString readFrame(int first, int count, int address = 247) {
  return hex(SimPanel::request(address, 0x03, first, count));
}
inline const QString kUnlock = writeFrame(reg::kUnlock, word::kUnlock);
inline const QString kOk = QStringLiteral("   : ОК.");
inline const QString kTimeOut = QStringLiteral("   : TIME OUT.");
inline QString tx(const QString& frame) { return "TX : " + frame + " "; }
inline QString rx(const QString& frame) { return "RX : " + frame + " "; }

// The window with every state of the exchange log kept, with the moment it
// was reached, so an exchange that a later request clears away can still be
// looked at.
struct OrderRig : WindowRig {
  explicit OrderRig(const EditionSetup& edition = editionV10301()) : WindowRig(true, edition) {
    QObject::connect(form.TeMemo1, &QPlainTextEdit::textChanged, [this] { history.append({clock.nowMs(), log()}); });
    auto toPanel = port.onWritten;
    port.onWritten = [this, toPanel](const QByteArray& frame) {
      if (beforePanelHears) beforePanelHears(frame);
      toPanel(frame);
    };
  }
  void showPage(int page) {
    form.TePageControl1->setCurrentIndex(page);
    settle(0);
  }
  // When the log first showed exactly these lines; -1 if it never did.
  long long shownAt(const QStringList& lines) const {
    for (const auto& [at, shown] : history)
      if (shown == lines) return at;
    return -1;
  }
  QStringList frameAfter(int index) { return wire().mid(index + 1, 1); }
  bool checked(const char* name) { return find<QAbstractButton>(name)->isChecked(); }
  bool searching() { return form.state().LinkMode == lmSearch; }
  bool runSearch() { return advanceUntil([this] { return !searching(); }, 1'000'000); }
  QList<std::pair<long long, QStringList>> history;
  std::function<void(const QByteArray&)> beforePanelHears; // the line's other devices, by frame
};

inline QString probeReply(int address, int type) { return hex(SimPanel::withCrc(bytes({address, 0x03, 2, 0, type}))); }

// A request that falls into the moments around the handling of an earlier
// reply: the click that sends it, made leadMs before its frame would go out
// if nothing held it back.
struct Path {
  const char* what;
  int page;
  const char* earlier; // a plain write of the page, whose 8-byte echo is the earlier reply
  std::function<void(OrderRig&)> act;
  int leadMs; // 20 for a sequence's first step
  QString frame;
};

inline const QList<Path>& paths() {
  static const QList<Path> all = {
      {"status command", 0, "BUTT_A7", [](OrderRig& r) { r.click("BUTT_A8"); }, 0,
       writeFrame(reg::kCommand, word::kFaultReset)},
      {"address write", 0, "BUTT_A7", [](OrderRig& r) { r.click("BUTT_B1"); }, 0, writeFrame(reg::kSlaveAddress, 247)},
      {"panel speed", 0, "BUTT_A7",
       [](OrderRig& r) { QTest::keyClick(r.find<QComboBox>("TeSComboBox1"), Qt::Key_Down); }, 0,
       writeFrame(reg::kLineSpeed, 5)},
      {"status read", 0, "BUTT_A7", [](OrderRig& r) { r.click("BUTT_A1"); }, 0, readFrame(0, 15)},
      {"cyclic polling's first poll", 0, "BUTT_A7",
       [](OrderRig& r) {
         r.click("CB_X0");
         r.click("BUTT_A1");
       },
       20, readFrame(0, 15)},
      {"option write", 1, "CB_B1", [](OrderRig& r) { r.click("CB_B2"); }, 0, writeFrame(reg::kRequery1 + 1, 1)},
      {"parameter block read", 1, "CB_B1", [](OrderRig& r) { r.click("BUTT_A2"); }, 0, readFrame(0, 69)},
      {"device type", 1, "CB_B1", [](OrderRig& r) { r.click("RB_D1"); }, 20, kUnlock},
      {"latch", 1, "CB_B1", [](OrderRig& r) { r.click("CB_A1"); }, 20, writeFrame(reg::kLatchOff1, 1)},
      {"factory reset", 1, "CB_B1", [](OrderRig& r) { r.click("BUTT_A3"); }, 20, kUnlock},
      {"special block read", 2, "CB_F0", [](OrderRig& r) { r.click("TeButton1"); }, 0, readFrame(0, 74)},
      {"switch box", 2, "CB_F0", [](OrderRig& r) { r.click("CB_F1"); }, 0, writeFrame(reg::kBatteryControl, 1)},
      {"setpoint write", 2, "CB_F0", [](OrderRig& r) { r.click("BUTT_K7"); }, 20, kUnlock},
      {"matrix box", 2, "CB_F0", [](OrderRig& r) { r.click("CB_E3"); }, 20, readFrame(reg::kControlMatrix, 1)},
  };
  return all;
}

} // namespace tavir::test
