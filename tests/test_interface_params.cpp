// The group "  ПАРАМЕТРЫ ИНТЕРФЕЙСА  " and the "BaudRate" and "Delay" menus:
// the PC's line speed, the panel's line speed and address, as a technician
// sets them and as they go on the wire to a simulated panel.
#include "common/texts.h"
#include "test_window_rig.h"

#include <QAbstractButton>
#include "window/connection_menus.h"
#include "common/register_map.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QWheelEvent>
#include <QMenuBar>

using namespace tavir;
using namespace tavir::test;

namespace {

// Builds the hex text of a MODBUS write-single-register request (function 0x06) in the form
// rig.wire() reports. For example, writeFrame(247, 2, 6) is the frame the tests expect when 19200
// is picked from the panel speed list.
QString writeFrame(int address, int reg, int value) { return hex(SimPanel::request(address, 0x06, reg, value)); }

struct ParamsRig : WindowRig {
  QSpinBox* spin(const char* name) { return find<QSpinBox>(name); }
  QComboBox* speeds() { return find<QComboBox>("TeSComboBox1"); }
  QString label() { return find<QLabel>("TeLabel5")->text(); }
  // Types into the current-address box over whatever it shows, then Enter.
  void typeAddress(const QString& keys) {
    QSpinBox* box = spin("TeSpinEdit1");
    // selectAll makes the typed keys replace the number shown rather than add to it, so typing "5"
    // over 247 is meant to give 5.
    box->selectAll();
    // An empty string sends Enter alone, which re-applies the value already in the box.
    if (!keys.isEmpty()) QTest::keyClicks(box, keys);
    QTest::keyClick(box, Qt::Key_Return);
  }
  // Picks a panel speed the way the technician does: starts typing it, which
  // drops the list down, and takes the entry with Enter.
  void pickPanelSpeed(const QString& speed) {
    // Only the first character goes to the closed combo box, and the tests expect it to drop the
    // list down. The remaining characters then go to the list view.
    QTest::keyClicks(speeds(), speed.left(1));
    QAbstractItemView* list = speeds()->view();
    // A fatal assertion inside a void helper returns only from this helper, so the calling test
    // goes on and fails on its own later checks.
    ASSERT_TRUE(list->isVisible());
    // The list's keyboard search narrows on the rest of the text, so "1" followed by "9200" lands
    // on 19200 and not on 1200.
    QTest::keyClicks(list, speed.mid(1));
    QTest::keyClick(list, Qt::Key_Return);
  }
  // True when the item at index is checked and every other item is unchecked. An index outside the
  // list therefore needs all items unchecked, and an empty list gives true.
  bool onlyChecked(const QList<QAction*>& items, int index) {
    for (int i = 0; i < items.size(); ++i)
      if (items[i]->isChecked() != (i == index)) return false;
    return true;
  }
};

} // namespace

TEST(InterfaceGroup, StandsAtTheTopOfTheStatusPage) {
  ParamsRig rig;
  auto* group = rig.find<QGroupBox>("TeGroupBox2");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->title(), "  ПАРАМЕТРЫ ИНТЕРФЕЙСА  ");
  EXPECT_EQ(group->parentWidget(), rig.form.TeTabSheet3);
  EXPECT_EQ(group->geometry(), QRect(14, 1, 719, 81));
  struct Control {
    const char* name;
    QRect geometry;
    QString text;
  } controls[] = {
      {"TeLabel4", {26, 20, 112, 13}, "СКОРОСТЬ ПЕРЕДАЧИ"}, {"TeSComboBox1", {26, 40, 119, 21}, "9600"},
      {"TeSpinEdit1", {298, 40, 79, 21}, "247"},           {"BUTT_B1", {388, 40, 129, 21}, "-->"},
      {"TeLabel5", {397, 20, 112, 13}, "АДРЕС ПРИБОРА - 247"}, {"TeSpinEdit2", {528, 40, 79, 21}, "247"},
  };
  // Each control must sit directly in the group at the listed position and height. Its text is
  // read according to its widget kind, so a widget matching none of the four casts is compared as
  // an empty string.
  for (const auto& c : controls) {
    SCOPED_TRACE(c.name);
    auto* w = rig.find<QWidget>(c.name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget(), group);
    EXPECT_EQ(w->pos(), c.geometry.topLeft());
    EXPECT_EQ(w->height(), c.geometry.height());
    // Labels grow to their text; everything else keeps its width.
    if (qobject_cast<QLabel*>(w)) {
      EXPECT_GE(w->width(), c.geometry.width());
    } else {
      EXPECT_EQ(w->width(), c.geometry.width());
    }
    QString shown;
    if (auto* l = qobject_cast<QLabel*>(w)) shown = l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) shown = b->text();
    if (auto* combo = qobject_cast<QComboBox*>(w)) shown = combo->currentText();
    if (auto* spin = qobject_cast<QSpinBox*>(w)) shown = QString::number(spin->value());
    EXPECT_EQ(shown, c.text);
  }
  EXPECT_EQ(rig.speeds()->toolTip(), "  ИЗМЕНИТЬ СКОРОСТЬ ОБМЕНА НА ИНТЕРФЕЙСЕ ПРИБОРА  ");
  EXPECT_EQ(rig.find<QPushButton>("BUTT_B1")->toolTip(), "  ИЗМЕНИТЬ СЕТЕВОЙ АДРЕС ПРИБОРА  ");
  QStringList entries;
  // The order of the entries matters. On the wire the panel speed code is the list index plus one
  // (19200 at index 5 is sent as 6), while the program's BaudCode holds the index itself (3 for
  // 9600).
  for (int i = 0; i < rig.speeds()->count(); ++i) entries << rig.speeds()->itemText(i);
  EXPECT_EQ(entries, QStringList({"1200", "2400", "4800", "9600", "14400", "19200", "38400", "57600"}));
  for (const char* box : {"TeSpinEdit1", "TeSpinEdit2"}) {
    EXPECT_EQ(rig.spin(box)->minimum(), 1) << box;
    EXPECT_EQ(rig.spin(box)->maximum(), 247) << box;
  }
}

TEST(BaudRateMenu, SetsThePcSpeedOnly) {
  ParamsRig rig;
  const int speeds[] = {1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600};
  // i is also the index of the item expected to be checked in form.BR, so the menu order must
  // match the speeds array. Each click must leave the panel part of the status bar, BaudCode 3 and
  // the port's written bytes unchanged.
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(speeds[i]);
    rig.click(QStringLiteral("BR_%1").arg(speeds[i]));
    EXPECT_EQ(rig.statusPanel(1), QStringLiteral("BaudRate = %1").arg(speeds[i]));
    EXPECT_EQ(rig.port.baudRate(), speeds[i]);
    EXPECT_TRUE(rig.onlyChecked(rig.form.BR, i));
    EXPECT_EQ(rig.statusPanel(2), "DEVICE : A = 247; Baud = 9600");
    EXPECT_EQ(rig.form.state().BaudCode, 3);
  }
  rig.click("BR_57600"); // the checked item clicked again stays checked
  EXPECT_TRUE(rig.onlyChecked(rig.form.BR, 7));
  EXPECT_TRUE(rig.port.written.isEmpty());
}

TEST(DelayMenu, SetsTheSearchReplyWait) {
  ParamsRig rig;
  EXPECT_EQ(rig.form.state().SearchReplyWait, 150);
  const int waits[] = {100, 150, 200, 250, 300, 350};
  // The order visits every entry, moves in both directions and ends by clicking index 3 twice. The
  // items are CustomItem7 to CustomItem12, and each item's wait is 100 + 50*i ms. For example, i =
  // 4 clicks CustomItem11 and expects 300.
  for (int i : {4, 0, 5, 1, 2, 3, 3}) {
    SCOPED_TRACE(waits[i]);
    rig.click(QStringLiteral("CustomItem%1").arg(7 + i));
    EXPECT_EQ(rig.form.state().SearchReplyWait, waits[i]);
    EXPECT_TRUE(rig.onlyChecked(rig.form.DelayItems, i));
  }
  EXPECT_TRUE(rig.port.written.isEmpty());
}

TEST(CurrentAddressBox, MakesItsAddressCurrent) {
  struct Case {
    const char* what;
    QString keys; // typed before Enter
    uint8_t baudCode;
    int address;
    QString label;
    QString panel;
  } cases[] = {
      {"5 and Enter", "5", 3, 5, "АДРЕС ПРИБОРА - 005", "DEVICE : A = 005; Baud = 9600;"},
      {"Enter alone rewrites the panel with its closing semicolon", "", 3, 247, "АДРЕС ПРИБОРА - 247",
       "DEVICE : A = 247; Baud = 9600;"},
      {"at the panel's current speed", "12", 7, 12, "АДРЕС ПРИБОРА - 012", "DEVICE : A = 012; Baud = 57600;"},
      {"a speed index out of range shows no speed", "100", 9, 100, "АДРЕС ПРИБОРА - 100",
       "DEVICE : A = 100; Baud = ;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh rig for each case keeps BaudCode and the address from carrying over between cases.
    ParamsRig rig;
    // BaudCode is set before Enter because the panel text is built from it at that moment: 7 shows
    // 57600, and 9 lies past the eight entries and shows nothing after "Baud = ". The label pads
    // the address to three digits, so 5 becomes 005.
    rig.form.state().BaudCode = c.baudCode;
    rig.typeAddress(c.keys);
    EXPECT_EQ(rig.form.state().DeviceAddress, c.address);
    EXPECT_EQ(rig.label(), c.label);
    EXPECT_EQ(rig.statusPanel(2), c.panel);
    // Making an address current changes only the program's own state, so no request goes out.
    EXPECT_TRUE(rig.port.written.isEmpty());
  }
}

TEST(CurrentAddressBox, EnterReappliesTheBoxAfterTheLinkMovedOn) {
  ParamsRig rig;
  rig.form.state().DeviceAddress = 9; // as a stopped search leaves it when the box already showed 247
  // Enter with the box unchanged still copies its 247 over the 9, so the next poll, a 0x03 read of
  // 15 registers from register 0, goes to 247.
  rig.typeAddress("");
  EXPECT_EQ(rig.form.state().DeviceAddress, 247);
  rig.click("BUTT_A1");
  EXPECT_EQ(rig.wire().value(0), hex(SimPanel::request(247, 0x03, 0, 15)));
}

TEST(AddressWrite, SendsTheNewAddressToTheBoxesAddress) {
  ParamsRig rig;
  // Box 1 holds the address the write goes to (5) and box 2 holds the new address (12), which is
  // written to register 1. While the reply is pending, the log holds the TX line and an empty RX
  // line.
  rig.spin("TeSpinEdit1")->setValue(5);
  rig.spin("TeSpinEdit2")->setValue(12);
  rig.click("BUTT_B1");
  ASSERT_EQ(rig.wire(), QStringList({writeFrame(5, 1, 12)}));
  EXPECT_EQ(rig.log(), QStringList({"TX : " + writeFrame(5, 1, 12) + " ", "RX :"}));
  EXPECT_EQ(rig.form.state().RequestKind, rkAddressWrite);
  EXPECT_EQ(rig.form.state().ParamsLoading, 1);
}

TEST(AddressWrite, ThePanelTakesItAndTheProgramFollows) {
  ParamsRig rig; // the panel at its factory address 247
  rig.spin("TeSpinEdit2")->setValue(12);
  rig.click("BUTT_B1");
  // Once the simulated panel accepts the write, the program takes on 12 in its state, box 1, the
  // label and status panel 2. This panel text has no closing semicolon.
  rig.finishExchange();
  EXPECT_EQ(rig.sim.address(), 12);
  EXPECT_EQ(rig.log().last(), "   : ОК.");
  EXPECT_EQ(rig.form.state().DeviceAddress, 12);
  EXPECT_EQ(rig.spin("TeSpinEdit1")->value(), 12);
  EXPECT_EQ(rig.label(), "АДРЕС ПРИБОРА - 012");
  EXPECT_EQ(rig.statusPanel(2), "DEVICE : A = 012; Baud = 9600");

  // A successful poll sent to 12 shows the panel now answers at that address.
  rig.click("BUTT_A1"); // the panel answers at its new address
  rig.finishExchange();
  EXPECT_EQ(rig.wire().last(), hex(SimPanel::request(12, 0x03, 0, 15)));
  EXPECT_EQ(rig.log().last(), "   : ОК.");
}

TEST(PanelSpeed, ThePanelChangesAndThePcFollowsOnlyOnYes) {
  // Both answers to the PC speed question are run, each on a fresh rig.
  for (bool yes : {true, false}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    ParamsRig rig;
    rig.bridge.matchSpeed = true;
    rig.question.answer = yes;
    rig.pickPanelSpeed("19200");
    ASSERT_EQ(rig.wire(), QStringList({writeFrame(247, 2, 6)}));
    rig.finishExchange();
    EXPECT_EQ(rig.sim.baudCode(), 6);
    EXPECT_EQ(rig.question.asked, QList<QString>({"Сменить скорость обмена COM-порта ПК?"}));
    // BaudCode holds the index 5 whatever the answer. Only the port speed, status panel 1 and the
    // BR checks depend on the answer.
    EXPECT_EQ(rig.form.state().BaudCode, 5);
    EXPECT_EQ(rig.statusPanel(2), "DEVICE : А = 247; Baud = 19200"); // Cyrillic А on this path
    EXPECT_EQ(rig.port.baudRate(), yes ? 19200 : 9600);
    EXPECT_EQ(rig.statusPanel(1), yes ? "BaudRate = 19200" : "BaudRate = 9600");
    EXPECT_TRUE(rig.onlyChecked(rig.form.BR, yes ? 5 : 3));

    // With No, the PC stays at 9600 while the panel has moved to 19200, so the poll gets no
    // answer.
    rig.click("BUTT_A1"); // only a PC at the panel's new speed is heard
    rig.finishExchange();
    EXPECT_EQ(rig.log().last(), yes ? "   : ОК." : "   : TIME OUT.");
  }
}

TEST(PanelSpeed, OnlyAUsersPickWrites) {
  ParamsRig rig;
  // An index set from code must not write. Typing opens the list, and hiding it again chooses
  // nothing.
  rig.speeds()->setCurrentIndex(5); // as code would set it
  QTest::keyClicks(rig.speeds(), "3"); // typing opens the list; nothing is chosen yet
  EXPECT_TRUE(rig.speeds()->view()->isVisible());
  rig.speeds()->hidePopup();
  EXPECT_TRUE(rig.port.written.isEmpty());

  // Down from index 5 moves to index 6 (38400), and the frame carries 7.
  QTest::keyClick(rig.speeds(), Qt::Key_Down); // a pick with the arrow key on the closed list
  EXPECT_EQ(rig.wire(), QStringList({writeFrame(247, 2, 7)}));
}

TEST(PanelSpeed, NeitherAWheelPassingByNorTheSameEntryAgainWrites) {
  ParamsRig rig;
  // With focus elsewhere, a wheel step over the combo box must neither change its index (it stays
  // at 3) nor write.
  rig.form.TeMenuBar1->setFocus();
  QWheelEvent wheel(QPointF(5, 5), rig.speeds()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(rig.speeds(), &wheel);
  EXPECT_EQ(rig.speeds()->currentIndex(), 3);
  EXPECT_TRUE(rig.port.written.isEmpty());
  rig.pickPanelSpeed("19200");
  EXPECT_EQ(rig.wire(), QStringList({writeFrame(247, 2, 6)}));
  rig.finishExchange();
  // Choosing the entry already shown sends nothing, so the wire still holds only the 19200 write.
  emit rig.speeds()->activated(5); // chosen again from the list: the entry it already shows
  EXPECT_EQ(rig.wire().size(), 1);
}

TEST(InterfaceCommands, WaitForAPollsReplyAndGoOutAfterIt) {
  struct Case {
    const char* what;
    std::function<void(ParamsRig&)> act;
    QString frame;
  } cases[] = {
      {"address write", [](ParamsRig& r) { r.click("BUTT_B1"); }, writeFrame(247, 1, 247)},
      {"panel speed", [](ParamsRig& r) { QTest::keyClick(r.speeds(), Qt::Key_Up); }, writeFrame(247, 2, 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ParamsRig rig;
    // A 50 ms reply delay leaves a window in which the poll's reply is still awaited.
    rig.sim.replyDelayMs = 50;
    rig.click("CB_X0");
    rig.click("BUTT_A1"); // cyclic polling
    rig.advanceUntil([&] { return rig.port.written.size() == 1; });
    c.act(rig); // the poll's reply is still awaited: parked
    EXPECT_EQ(rig.port.written.size(), 1);
    rig.finishExchange();
    const long long pollEnd = rig.clock.nowMs();
    rig.advanceUntil([&] { return rig.port.written.size() == 2; });
    EXPECT_EQ(rig.wire().last(), c.frame);
    // The parked command goes out exactly 20 ms of rig clock after the poll exchange finishes.
    EXPECT_EQ(rig.clock.nowMs() - pollEnd, 20);
  }
}
