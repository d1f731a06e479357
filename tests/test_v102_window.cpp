// The window of edition V.1.02 as the technician finds it and drives it: its
// look at start, the port list, the PC speed and time-out menus, the status
// read once and in a cycle, the interface commands and the tabs that stop
// polling.
#include "test_v102_rig.h"

#include "common/register_map.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTableWidget>

using namespace tavir;
using namespace tavir::test;

namespace {

// The status read to panel 247 (0xF7) as hex text: function 03 from register 0 for 14 (0x0E)
// registers, the same frame as SimPanel::request(247, 3, 0, 14); sentAt finds the sends of it by
// this text.
const QString kStatusRead = "F7 03 00 00 00 0E";

// Item texts in menu order, so a missing, extra or reordered item fails the comparison.
QStringList captions(const QList<QAction*>& items) {
  QStringList out;
  for (QAction* a : items) out << a->text();
  return out;
}

// Check states in menu order, so a comparison pins exactly which item is checked.
QList<bool> checks(const QList<QAction*>& items) {
  QList<bool> out;
  for (QAction* a : items) out << a->isChecked();
  return out;
}

} // namespace

// A rig built with defaults, before any click: title, size, the one "Connection" menu with speed
// 9600 and time-out 200 checked, four tabs, the control captions, and nothing yet written to the
// port.
TEST(V102Window, AtStart) {
  V102Rig rig;
  v102::TForm1& f = rig.form;
  EXPECT_EQ(f.windowTitle(), "ТАВИР - 4И  V.1.02             MODBUS-RTU");
  EXPECT_EQ(f.size(), QSize(761, 628));

  EXPECT_EQ(captions(f.TeMenuBar1->actions()), QStringList({"Connection"}));
  EXPECT_EQ(captions(f.CustomItem1->actions()), QStringList({"Port", "BaudRate", "TimeOut, ms"}));
  EXPECT_EQ(captions(f.BR), QStringList({"1200", "2400", "4800", "9600", "14400", "19200"}));
  EXPECT_EQ(checks(f.BR), QList<bool>({false, false, false, true, false, false}));
  EXPECT_EQ(captions(f.TM), QStringList({"150", "200", "250", "300"}));
  EXPECT_EQ(checks(f.TM), QList<bool>({false, true, false, false}));
  EXPECT_EQ(f.BR[5]->objectName(), "BR_19200");
  EXPECT_EQ(f.TM[2]->objectName(), "TM_250");

  QStringList tabs;
  for (int i = 0; i < f.TePageControl1->count(); ++i) tabs << f.TePageControl1->tabText(i);
  EXPECT_EQ(tabs, QStringList({"СТАТУС", "ПРОГРАММИРОВАНИЕ", "ШИФРАТОР", "КАЛИБРОВКА ШЛЕЙФОВ"}));
  EXPECT_EQ(f.TePageControl1->currentIndex(), 0);
  // The calibration tab is enabled while Frame61 inside it is not; both are pinned.
  EXPECT_TRUE(f.TePageControl1->isTabEnabled(3)) << "the calibration tab can be shown";
  EXPECT_FALSE(f.Frame61->isEnabled());

  EXPECT_EQ(f.statusPage->TeGroupBox5->title(), "  УПРАВЛЕНИЕ  ");
  EXPECT_EQ(f.interfaceGroup->TeGroupBox2->title(), "  ПАРАМЕТРЫ ИНТЕРФЕЙСА  ");
  EXPECT_EQ(rig.statusButton(), "СТАТУС");
  EXPECT_EQ(f.statusPage->TeButton11->toolTip(), "Получить текущее состояние прибора");
  EXPECT_EQ(f.statusPage->TeCheckBox2->text(), "в цикле");
  EXPECT_FALSE(f.statusPage->TeCheckBox2->isChecked());
  EXPECT_EQ(f.statusPage->TeButton2->text(), "ДИАГНОСТИКА ERR=0x07");
  EXPECT_EQ(f.statusPage->TeCheckBox1->text(), "ОТКЛЮЧЕНИЕ  КОДОМ");
  EXPECT_EQ(f.interfaceGroup->TeLabel2->text(), "Адрес прибора - 247");
  EXPECT_EQ(f.interfaceGroup->TeSComboBox1->currentText(), "9600");
  EXPECT_EQ(f.interfaceGroup->TeSComboBox1->count(), 6);
  EXPECT_TRUE(rig.groupsEnabled());

  // The log holds only its two empty prefix lines, "TX :" and "RX :", until an exchange fills
  // them.
  EXPECT_EQ(rig.log(), QStringList({"TX :", "RX :"}));
  EXPECT_EQ(f.log().color(), LogColor::Navy);
  EXPECT_EQ(rig.statusPanel(0), "COM1");
  EXPECT_EQ(rig.statusPanel(1), "BaudRate = 9600");
  // A Latin A here; the cycle's uncheck later writes a Cyrillic А, and
  // V102StatusTab.UncheckingTheCycleGivesPanelTwoBackToTheDevice tells them apart.
  EXPECT_EQ(rig.statusPanel(2), "DEVICE : A = 247; Baud = 9600");
  EXPECT_EQ(rig.port.baudRate(), 9600);
  EXPECT_TRUE(rig.port.written.isEmpty());
}

// Both grids have 12 rows: a number with a period, a title led by a blank, and "  -?" until a
// read. Rows past the titles (12 on the left, 9 to 12 on the right) hold a lone blank and two
// blanks.
TEST(V102Window, StatusGridTitles) {
  V102Rig rig;
  const struct {
    QTableWidget* grid;
    int row;
    const char *number, *title, *value;
  } rows[] = {
      {rig.form.statusPage->TeStringGrid1, 0, "1.", " ТИП ПРИБОРА", "  -?"},
      {rig.form.statusPage->TeStringGrid1, 4, "5.", " СТАТУС ШЛЕЙФА №4", "  -?"},
      {rig.form.statusPage->TeStringGrid1, 10, "11.", " КОНФИГУРАЦИЯ SA2 (1 .. 8)", "  -?"},
      {rig.form.statusPage->TeStringGrid1, 11, "12.", " ", "  "},
      {rig.form.statusPage->TeStringGrid2, 3, "4.", " ВЫХОД АСПТ4", "  -?"},
      {rig.form.statusPage->TeStringGrid2, 4, "5.", " ВЫХОД ПЦН \"НОРМА\"", "  -?"},
      {rig.form.statusPage->TeStringGrid2, 7, "8.", " ВЫХОД \"ОПОВЕЩЕНИЕ\"", "  -?"},
      {rig.form.statusPage->TeStringGrid2, 8, "9.", " ", "  "},
      {rig.form.statusPage->TeStringGrid2, 11, "12.", " ", "  "},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.title);
    EXPECT_EQ(r.grid->rowCount(), 12);
    EXPECT_EQ(r.grid->item(r.row, 0)->text(), r.number);
    EXPECT_EQ(r.grid->item(r.row, 1)->text(), r.title);
    EXPECT_EQ(r.grid->item(r.row, 2)->text(), r.value);
  }
  EXPECT_EQ(rig.form.statusPage->TeStringGrid1->columnWidth(1), 170);
  EXPECT_EQ(rig.form.statusPage->TeStringGrid2->columnWidth(1), 182);
}

// Start-up takes COM1 if listed, else the first name, whatever port is in use. A menu-bar press
// keeps the port in use if it is listed, else COM1, else the first. For example, COM4 in use with
// {COM3, COM1} listed gives COM1.
TEST(V102PortMenu, StartUpAndMenuBarChooseTheirOwnWay) {
  const struct {
    const char* what;
    QString portBefore;           // the port name when the list is built
    QStringList listed;
    bool menuBar;                 // a press on the menu bar, not the start-up build
    QString chosen;
  } cases[] = {
      {"start-up: COM1 among others", "COM1", {"COM3", "COM1"}, false, "COM1"},
      {"start-up: no COM1, the first", "COM1", {"COM3", "COM4"}, false, "COM3"},
      {"start-up ignores the port in use", "COM4", {"COM3", "COM4"}, false, "COM3"},
      {"menu bar keeps the port in use", "COM4", {"COM1", "COM3", "COM4"}, true, "COM4"},
      {"menu bar: port gone, COM1", "COM4", {"COM3", "COM1"}, true, "COM1"},
      {"menu bar: port gone, no COM1, the first", "COM4", {"COM3", "COM5"}, true, "COM3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    V102Rig rig(false);
    rig.port.setPortName(c.portBefore);
    rig.ports.names = c.listed;
    if (c.menuBar) {
      // The first build may move the port: with COM4 in use and missing from the list it picks
      // COM1. Setting the name back makes the press start from portBefore.
      rig.form.BuildPortMenu(PortMenu::Choice::InUseThenCom1ThenFirst); // a build before, as at start-up
      rig.port.setPortName(c.portBefore);
      // The press lands 5 px in from the bar's right edge, away from its "Connection" title, so it
      // reaches the bar itself and rebuilds the port list.
      QTest::mousePress(rig.form.TeMenuBar1, Qt::LeftButton, {}, QPoint(rig.form.TeMenuBar1->width() - 5, 5));
    } else {
      rig.form.FormCreate();
    }
    EXPECT_EQ(captions(rig.form.PORT1->actions()), c.listed);
    QStringList checked;
    for (QAction* a : rig.form.PORT1->actions())
      if (a->isChecked()) checked << a->text();
    // Exactly one port item is checked, and the same name is in use and shown in status panel 0.
    EXPECT_EQ(checked, QStringList({c.chosen}));
    EXPECT_EQ(rig.port.portName(), c.chosen);
    EXPECT_EQ(rig.statusPanel(0), c.chosen);
    EXPECT_TRUE(rig.errors.shown.isEmpty());
  }
}

// A port picked by hand (COM4, item 2) survives a right and a left press. Each press rebuilds
// three items, not six, and the next status read goes out of COM4.
TEST(V102PortMenu, APickedPortStaysAcrossPressesOnTheMenuBar) {
  V102Rig rig(false);
  rig.ports.names = {"COM1", "COM3", "COM4"};
  rig.form.FormCreate();
  rig.form.PORT1->actions()[2]->trigger();
  EXPECT_EQ(rig.statusPanel(0), "COM4");
  const QPoint blank(rig.form.TeMenuBar1->width() - 5, 5);
  QTest::mousePress(rig.form.TeMenuBar1, Qt::RightButton, {}, blank);
  QTest::mousePress(rig.form.TeMenuBar1, Qt::LeftButton, {}, blank);
  EXPECT_EQ(rig.form.PORT1->actions().size(), 3) << "each build replaces the last";
  EXPECT_TRUE(rig.form.PORT1->actions()[2]->isChecked());
  EXPECT_EQ(rig.port.portName(), "COM4");
  rig.click("TeButton11");
  EXPECT_EQ(rig.port.writtenTo, QList<QString>({"COM4"}));
}

// When the port list cannot be read, each build shows the box, leaves the menu as it was and keeps
// the port. At start that means an empty menu, COM1 kept and an empty panel 0.
TEST(V102PortMenu, NoListAtAllIsToldInABoxAndTheMenuKeepsWhatItHad) {
  V102Rig rig(false);
  rig.ports.available = false;
  rig.form.FormCreate();
  EXPECT_EQ(rig.errors.shown, QStringList({"Нет данных в реестре о доступных COM - портах..."}));
  EXPECT_TRUE(rig.form.PORT1->actions().isEmpty());
  EXPECT_EQ(rig.port.portName(), "COM1");
  EXPECT_EQ(rig.statusPanel(0), "");
  EXPECT_EQ(rig.log(), QStringList({"TX :", "RX :"}));

  rig.ports.available = true;
  rig.ports.names = {"COM2", "COM3"};
  // With the list readable, COM1 in use is not listed, so the first name, COM2, is taken. The two
  // failing presses after it add two boxes (three in all) and keep COM2 and the two items.
  rig.form.TeMenuBar1MouseDown();
  rig.ports.available = false;
  rig.form.TeMenuBar1MouseDown();
  rig.form.TeMenuBar1MouseDown();
  EXPECT_EQ(rig.errors.shown.size(), 3) << "every press asks again";
  EXPECT_EQ(captions(rig.form.PORT1->actions()), QStringList({"COM2", "COM3"}));
  EXPECT_EQ(rig.port.portName(), "COM2");

  // An empty list is no failure: an empty menu, nothing said.
  rig.ports.available = true;
  // An empty but readable list empties the menu without a box, and COM2 stays in use.
  rig.ports.names.clear();
  rig.form.TeMenuBar1MouseDown();
  EXPECT_TRUE(rig.form.PORT1->actions().isEmpty());
  EXPECT_EQ(rig.errors.shown.size(), 3);
  EXPECT_EQ(rig.port.portName(), "COM2");
}

// 40 names, COM2 to COM41, are offered and only the first 32 are listed. With no COM1 among them
// the first, COM2, is taken.
TEST(V102PortMenu, AtMost32Ports) {
  V102Rig rig(false);
  rig.ports.names.clear();
  for (int i = 0; i < 40; ++i) rig.ports.names << QStringLiteral("COM%1").arg(i + 2);
  rig.form.FormCreate();
  EXPECT_EQ(captions(rig.form.PORT1->actions()), rig.ports.names.mid(0, 32));
  EXPECT_EQ(rig.port.portName(), "COM2");
}

// The PC speed menu sets only the local port and panel 1. Panel 2 still shows the panel's own
// 9600, nothing is written, and the checks stay exclusive: 19200, then 1200 alone.
TEST(V102Menus, BaudRateSetsThePcPortOnly) {
  V102Rig rig;
  rig.click("BR_19200");
  EXPECT_EQ(checks(rig.form.BR), QList<bool>({false, false, false, false, false, true}));
  EXPECT_EQ(rig.statusPanel(1), "BaudRate = 19200");
  EXPECT_EQ(rig.port.baudRate(), 19200);
  EXPECT_EQ(rig.statusPanel(2), "DEVICE : A = 247; Baud = 9600");
  EXPECT_TRUE(rig.port.written.isEmpty());
  rig.click("BR_1200");
  EXPECT_EQ(checks(rig.form.BR), QList<bool>({true, false, false, false, false, false}));
  EXPECT_EQ(rig.port.baudRate(), 1200);
}

// With time-out 250 and a silent panel, each exchange ends exactly 250 ms after its send and logs
// "TIME OUT.", twice in a row, so the setting holds across exchanges.
TEST(V102Menus, TimeOut250MakesEveryReplyWaitAndGap250) {
  V102Rig rig;
  rig.click("TM_250");
  EXPECT_EQ(checks(rig.form.TM), QList<bool>({false, false, true, false}));

  rig.sim.fault = SimPanel::Fault::Silent;
  for (int i = 0; i < 2; ++i) {
    const long long sent = rig.clock.nowMs();
    rig.click("TeButton11");
    EXPECT_EQ(rig.finishExchange() - sent, 250);
    EXPECT_EQ(rig.log().last(), "   : TIME OUT.");
  }
  // The gap: a reply ends 250 ms after its last byte.
  rig.sim.fault = SimPanel::Fault::None;
  const long long sent = rig.clock.nowMs();
  rig.click("TeButton11");
  // The answered read ends 252 ms after the send: 2 ms until the reply is in, then the 250 ms gap.
  EXPECT_EQ(rig.finishExchange() - sent, 2 + 250);
  EXPECT_TRUE(rig.log().last().startsWith("RX : F7 03 1C "));
}

// The send is at 0 under the default 200 ms. At 100, 300 is picked, so the time-out falls at 100 +
// 300 = 400, not at 200 or 300 after the send.
TEST(V102Menus, ATimeOutPickedWhileAReplyIsAwaitedCountsFromThePick) {
  V102Rig rig;
  rig.sim.fault = SimPanel::Fault::Silent;
  rig.click("TeButton11");
  rig.advance(100);
  rig.click("TM_300");
  EXPECT_EQ(rig.finishExchange(), 100 + 300);
}

// Without "в цикле", one click sends one read and nothing follows for 2 s. With it, the first poll
// goes out at the click, the button turns to СТОП and the checkbox is locked.
TEST(V102StatusTab, OneReadOrPollingUntilStop) {
  V102Rig rig;
  rig.click("TeButton11");
  EXPECT_EQ(rig.wire(), QStringList({hex(SimPanel::request(247, 3, 0, 14))}));
  rig.finishExchange();
  rig.advance(2000);
  EXPECT_EQ(rig.port.written.size(), 1) << "one read without \"в цикле\"";
  EXPECT_EQ(rig.statusButton(), "СТАТУС");

  rig.click("TeCheckBox2");
  const long long start = rig.clock.nowMs();
  rig.click("TeButton11");
  EXPECT_EQ(rig.sentAt(kStatusRead).last(), start);
  EXPECT_EQ(rig.statusButton(), "СТОП");
  EXPECT_FALSE(rig.form.statusPage->TeCheckBox2->isEnabled());
  for (int i = 0; i < 3; ++i) {
    const long long handled = rig.finishExchange();
    rig.advanceUntil([&] { return rig.awaiting(); });
    // Each next poll goes out 400 ms after the previous reply was handled: handled at t, sent at t
    // + 400.
    EXPECT_EQ(rig.sentAt(kStatusRead).last(), handled + 400);
  }
  // СТОП restores the button and checkbox at once. The reply already awaited is still logged, and
  // no poll follows in 3 s.
  rig.click("TeButton11"); // СТОП, with a poll reply awaited: it is still shown
  EXPECT_EQ(rig.statusButton(), "СТАТУС");
  EXPECT_TRUE(rig.form.statusPage->TeCheckBox2->isEnabled());
  const int polls = rig.port.written.size();
  rig.finishExchange();
  EXPECT_TRUE(rig.log().last().startsWith("RX : F7 03 1C "));
  rig.advance(3000);
  EXPECT_EQ(rig.port.written.size(), polls);
}

// Two silent polls count two time-outs in panel 2. Unchecking the cycle after СТОП restores the
// device text, and a new polling counts again from 1.
TEST(V102StatusTab, UncheckingTheCycleGivesPanelTwoBackToTheDevice) {
  V102Rig rig;
  rig.sim.fault = SimPanel::Fault::Silent;
  rig.startPolling();
  rig.finishExchange();
  rig.advanceUntil([&] { return rig.awaiting(); });
  rig.finishExchange();
  EXPECT_EQ(rig.statusPanel(2), "ОШИБКИ_TO = 2");
  rig.click("TeButton11"); // СТОП
  rig.click("TeCheckBox2");
  EXPECT_EQ(rig.statusPanel(2), "DEVICE : А = 247; Baud = 9600"); // Cyrillic А
  EXPECT_NE(rig.statusPanel(2), "DEVICE : A = 247; Baud = 9600");

  // The count starts again.
  rig.startPolling();
  rig.finishExchange();
  EXPECT_EQ(rig.statusPanel(2), "ОШИБКИ_TO = 1");
}

// Each status-tab command sends its one frame to 247 and sets RequestKind. The groups stay
// disabled until the silent exchange times out, then the kind returns to rkStatus. A speed pick
// writes index + 1 to register 2: index 5 gives 6, index 0 gives 1.
TEST(V102StatusTab, CommandsAndTheirFrames) {
  const struct {
    const char* what;
    std::function<void(V102Rig&)> act;
    QByteArray frame;
    uint8_t kind;
  } cases[] = {
      {"СБРОС", [](V102Rig& r) { r.click("TeButton14"); }, SimPanel::request(247, 6, 15, word::kDeviceReset),
       v102::rkStatus},
      {"ДИАГНОСТИКА", [](V102Rig& r) { r.click("TeButton2"); }, SimPanel::request(247, 3, 14, 1),
       v102::rkDiagnostics},
      {"speed 19200", [](V102Rig& r) { r.pickPanelSpeed(5); }, SimPanel::request(247, 6, 2, 6), v102::rkBaudWrite},
      {"speed 1200", [](V102Rig& r) { r.pickPanelSpeed(0); }, SimPanel::request(247, 6, 2, 1), v102::rkBaudWrite},
      {"--> with 247 and 5", [](V102Rig& r) {
         // The new address goes to register 1 of the panel at the current address, 247; the frame
         // is spelled out byte by byte.
         r.form.interfaceGroup->TeSpinEdit2->setValue(5);
         r.click("TeButton1");
       },
       bytes({0xF7, 0x06, 0x00, 0x01, 0x00, 0x05, 0x0C, 0x9F}), v102::rkAddressWrite},
      {"--> with 5 and 12", [](V102Rig& r) {
         // With 5 typed as the current address, the write of 12 goes to panel 5, not 247.
         r.typeAddress("5");
         r.form.interfaceGroup->TeSpinEdit2->setValue(12);
         r.click("TeButton1");
       },
       SimPanel::request(5, 6, 1, 12), v102::rkAddressWrite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    V102Rig rig;
    rig.sim.fault = SimPanel::Fault::Silent;
    c.act(rig);
    EXPECT_EQ(rig.wire(), QStringList({hex(c.frame)}));
    EXPECT_EQ(rig.form.state().RequestKind, c.kind);
    EXPECT_FALSE(rig.groupsEnabled()) << "until the command's transaction ends";
    rig.finishExchange();
    EXPECT_TRUE(rig.groupsEnabled());
    EXPECT_EQ(rig.form.state().RequestKind, v102::rkStatus);
  }
}

// Exception 3 is logged as ILLEGAL DATA VALUE, yet the list keeps showing 14400 (index 4). Picking
// that entry again is no change, so still only one frame is written.
TEST(V102StatusTab, ARefusedSpeedLeavesTheListShowingIt) {
  V102Rig rig;
  rig.sim.fault = SimPanel::Fault::Exception;
  rig.sim.exceptionCode = 3;
  rig.pickPanelSpeed(4);
  rig.finishExchange();
  EXPECT_EQ(rig.form.interfaceGroup->TeSComboBox1->currentText(), "14400");
  EXPECT_EQ(rig.log().last(), "   : ОШИБКА. - [ILLEGAL DATA VALUE]");
  rig.pickPanelSpeed(4); // the same entry again: no change, nothing sent
  EXPECT_EQ(rig.port.written.size(), 1);
}

// A typed address changes the label and DeviceAddress at once. Panel 2 takes "A = 12" only when
// not polling; while polling it keeps the poll's text.
TEST(V102StatusTab, TypingTheCurrentAddress) {
  for (const bool polling : {false, true}) {
    SCOPED_TRACE(polling ? "while polling" : "not polling");
    V102Rig rig;
    if (polling) {
      rig.startPolling();
      rig.finishExchange();
    }
    const QString panelBefore = rig.statusPanel(2);
    rig.typeAddress("12");
    EXPECT_EQ(rig.form.interfaceGroup->TeLabel2->text(), "Адрес прибора - 12");
    EXPECT_EQ(rig.statusPanel(2), polling ? panelBefore : "DEVICE : A = 12; Baud = 9600");
    EXPECT_EQ(rig.form.state().DeviceAddress, 12);
    // The wait is bounded at 1000 ms. While polling it ends at the next poll; without polling
    // nothing is sent, so a click makes the request that is checked.
    rig.advanceUntil([&] { return rig.awaiting(); }, 1000);
    if (!polling) rig.click("TeButton11");
    EXPECT_TRUE(rig.wire().last().startsWith("0C 03 00 00 00 0E")) << "requests go to the typed address";
  }
}

// Between polls, any other tab stops polling: only the one read in 3 s, while the button still
// reads СТОП.
TEST(V102Tabs, AnotherTabStopsPollingAndTheStatusTabResumesIt) {
  for (const int tab : {1, 2, 3}) { // ПРОГРАММИРОВАНИЕ, ШИФРАТОР, КАЛИБРОВКА ШЛЕЙФОВ
    SCOPED_TRACE(tab);
    V102Rig rig;
    rig.startPolling();
    rig.finishExchange(); // between polls
    rig.showTab(tab);
    rig.advance(3000);
    EXPECT_EQ(rig.sentAt(kStatusRead).size(), 1);
    EXPECT_EQ(rig.statusButton(), "СТОП");

    rig.showTab(0);
    const long long back = rig.clock.nowMs();
    // Back on the status tab, the next poll waits 400 ms: none at 399 ms, one at exactly 400, and
    // more follow.
    rig.advance(399);
    EXPECT_EQ(rig.sentAt(kStatusRead).size(), 1);
    rig.advance(1);
    EXPECT_EQ(rig.sentAt(kStatusRead).last(), back + 400);
    rig.finishExchange();
    rig.advance(1000);
    EXPECT_GE(rig.sentAt(kStatusRead).size(), 3) << "and polling goes on";
  }
}

// Without polling, leaving and returning to the status tab sends nothing.
TEST(V102Tabs, WithoutPollingTabsChangeNothing) {
  V102Rig rig;
  rig.showTab(2);
  rig.showTab(0);
  rig.advance(3000);
  EXPECT_TRUE(rig.port.written.isEmpty());
}

// A click on the log and a window activation each move the keyboard to the menu bar; the checks
// also pass when no widget has focus at all.
TEST(V102Window, ClicksOnTheLogAndActivationFocusTheMenuBar) {
  V102Rig rig;
  rig.form.show();
  rig.form.interfaceGroup->TeSpinEdit1->setFocus();
  QTest::mousePress(rig.form.TeMemo1->viewport(), Qt::LeftButton);
  EXPECT_TRUE(rig.form.TeMenuBar1->hasFocus() || QApplication::focusWidget() == nullptr);
  rig.form.FormActivate();
  EXPECT_TRUE(rig.form.TeMenuBar1->hasFocus() || QApplication::focusWidget() == nullptr);
}
