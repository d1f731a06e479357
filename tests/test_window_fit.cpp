// The window as a new technician finds it on the screen: every status panel
// and loop label shows its whole text without covering a neighbour, the
// third page's groups stand whole within it, the menu bar holds its items at
// the top left, and a wheel turned while the pointer only passes over a
// control changes neither the panel's settings nor the page shown.
#include "window/control_names.h"
#include "common/texts.h"
#include "test_fit.h"
#include "test_wheel.h"
#include "test_window_rig.h"
#include "common/register_map.h"
#include "window/connection_menus.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QWheelEvent>

#include <functional>

using namespace tavir;
using namespace tavir::test;

namespace {

// The window as after start, put on the screen and made active by
// showActive(), the keyboard with the menu bar.
struct ShownRig : WindowRig {
  explicit ShownRig(const QString& portName = QStringLiteral("COM1"), const EditionSetup& edition = editionV10301())
      : WindowRig(false, edition) {
    ports.names = {portName};
    form.FormCreate();
  }
  QRect inWindow(const QWidget* w) { return QRect(w->mapTo(&form, QPoint(0, 0)), w->size()); }
};

} // namespace

// ---------------------------------------------------------------------------
// Status panels

TEST(StatusPanels, TheLineSpeedShowsWholeAtEverySpeed) {
  ShownRig rig;
  rig.showActive();
  QLabel* panel = rig.form.StatusPanelLabels[1];
  for (int i = 0; i < name::kBaudItems.size(); ++i) {
    SCOPED_TRACE(name::kBaudItems[i].toStdString());
    rig.click(name::kBaudItems[i]);
    ASSERT_EQ(panel->text(), "BaudRate = " + text::kSpeeds[i]);
    expectWhole(panel);
  }
}

TEST(StatusPanels, StandSideBySideWithinTheWindow) {
  struct Case {
    const char* what;
    QString port;
    bool portWhole; // a name longer than the room left may be cut; its tooltip has it whole
  } cases[] = {
      {"a short port name", "COM1", true},
      {"a virtual port's path", "/tmp/tavir-ports/ttyTAVIR0", true},
      {"a path longer than the room left",
       "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0-and-more-than-the-window-holds", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ShownRig rig(c.port);
    rig.showActive();
    rig.form.connectionMenus->TeSpinEdit1->setValue(5); // "DEVICE : A = 005; Baud = 9600;"
    rig.click("BR_57600");
    QApplication::processEvents(); // the status bar lays out again for the new texts
    const QList<QLabel*>& panels = rig.form.StatusPanelLabels;
    ASSERT_EQ(panels[0]->text(), c.port);
    // A hint only for a name cut short, and then the whole name.
    EXPECT_EQ(panels[0]->toolTip(), c.portWhole ? QString() : c.port);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(panels[i]->toolTip(), "") << i;

    const QRect bar = rig.inWindow(rig.form.StatusBar1);
    QList<QRect> at;
    for (QLabel* p : panels) at << rig.inWindow(p);
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      EXPECT_TRUE(panels[i]->isVisible());
      EXPECT_GT(at[i].width(), 0);
      EXPECT_GE(at[i].left(), 0);
      EXPECT_LE(at[i].right(), rig.form.width() - 1);
      EXPECT_TRUE(bar.contains(at[i]));
      for (int j = i + 1; j < 4; ++j) {
        EXPECT_FALSE(at[i].intersects(at[j])) << "covers panel " << j;
        EXPECT_LT(at[i].right(), at[j].left()) << "out of order with panel " << j;
      }
    }
    // The last panel takes the rest: no more room after it than before the first.
    EXPECT_LE(bar.right() - at[3].right(), at[0].left() - bar.left());
    expectWhole(panels[1]);
    expectWhole(panels[2]);
    if (c.portWhole) {
      expectWhole(panels[0]);
    } else {
      expectShowsTheEndOfItsPath(panels[0]);
    }
    EXPECT_GE(at[0].width(), 50); // never narrower than it was drawn
  }
}

// Edition V1.03 counts the errors of polling in the last panel: both
// counters show whole whatever the port's name, the port panel giving way
// with the whole name in its hint, which goes once the name fits again. A
// name cut short shows its end, the device's name.
TEST(StatusPanels, TheErrorCountersShowWholeWhateverThePortsName) {
  const QString longPath =
      "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0-and-more-than-the-window-holds";
  const QString longFolder = "/home/technician/panels/site-north/building-2/floor-3/ttyUSB0";
  for (const QString& port : {QStringLiteral("COM1"), QStringLiteral("/dev/pts/12"),
                              QStringLiteral("/tmp/tavir-ports/ttyFAULT0"), longPath, longFolder}) {
    SCOPED_TRACE(port.toStdString());
    ShownRig rig(port, editionV103());
    rig.showActive();
    rig.sim.fault = SimPanel::Fault::Silent;
    rig.click("CB_X0");
    rig.click("BUTT_A1");
    rig.advance(600);
    QApplication::processEvents(); // the status bar lays out again for the new texts
    const QList<QLabel*>& panels = rig.form.StatusPanelLabels;
    ASSERT_EQ(panels[3]->text(), "TimeOut Errors : 00001         CRC Errors : 00000");
    expectWhole(panels[3]);
    EXPECT_LE(rig.inWindow(panels[3]).right(), rig.form.width() - 1);
    EXPECT_LT(rig.inWindow(panels[0]).right(), rig.inWindow(panels[1]).left());
    EXPECT_GE(panels[0]->width(), 50);
    const bool cut = roomNeeded(panels[0]) > panels[0]->contentsRect().width();
    EXPECT_EQ(panels[0]->toolTip(), cut ? port : QString());
    for (int i = 1; i < 4; ++i) EXPECT_EQ(panels[i]->toolTip(), "") << i;
    if (port == longPath || port == longFolder) {
      EXPECT_TRUE(cut);
    }
    if (cut) expectShowsTheEndOfItsPath(panels[0]);

    // Picking a short name again: whole, and the hint goes.
    rig.ports.names = {port, "COM1"};
    const QPoint blank(rig.form.TeMenuBar1->width() / 2, rig.form.TeMenuBar1->height() - 1); // beside its items
    QTest::mouseClick(rig.form.TeMenuBar1, Qt::LeftButton, {}, blank);
    ASSERT_EQ(rig.form.PORT1->actions().size(), 2);
    rig.form.PORT1->actions().value(1)->trigger();
    QApplication::processEvents();
    ASSERT_EQ(panels[0]->text(), "COM1");
    expectWhole(panels[0]);
    EXPECT_EQ(panels[0]->toolTip(), "");
    expectWhole(panels[3]);
  }
}

TEST(StatusPanels, TheDevicePanelShowsItsStartTextWhole) {
  ShownRig rig;
  rig.showActive();
  ASSERT_EQ(rig.statusPanel(2), "DEVICE : A = 247; Baud = 9600");
  expectWhole(rig.form.StatusPanelLabels[2]);
}

// ---------------------------------------------------------------------------
// Menu bar

TEST(MenuBar, HoldsItsItemsAtTheTopLeft) {
  ShownRig rig;
  rig.showActive();
  QMenuBar* bar = rig.form.TeMenuBar1;
  EXPECT_EQ(bar->pos(), QPoint(0, 0));
  EXPECT_EQ(bar->height(), 22);
  EXPECT_EQ(bar->width(), bar->sizeHint().width());
  EXPECT_LT(bar->width(), rig.form.width());
  // Every menu still has its whole item on the bar.
  ASSERT_EQ(bar->actions().size(), 3);
  for (QAction* a : bar->actions()) {
    const QRect item = bar->actionGeometry(a);
    EXPECT_FALSE(item.isEmpty()) << a->text().toStdString();
    EXPECT_TRUE(bar->rect().contains(item)) << a->text().toStdString();
  }
}

// ---------------------------------------------------------------------------
// Loop labels on the programming page

TEST(LoopLabels, EachStandsWholeUnderItsOwnLoop) {
  struct Case {
    const char* what;
    int loopSwitches; // -1: no block read yet
    QStringList types;
  } cases[] = {
      {"before the first read", -1, {"- - -", "- - -", "- - -", "- - -"}},
      {"after a read", 0x05, {"ОХР.", "ПОЖ.", "ОХР.", "ПОЖ."}},
      {"after a read, all security", 0x0F, {"ОХР.", "ОХР.", "ОХР.", "ОХР."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ShownRig rig;
    rig.showActive();
    if (c.loopSwitches >= 0) {
      rig.sim.registers[reg::kLoopSwitches] = c.loopSwitches;
      rig.form.TePageControl1->setCurrentIndex(1);
      rig.finishExchange();
      ASSERT_EQ(rig.log().last(), "   : ОК.");
    }
    auto* loops = rig.find<QGroupBox>("TeGroupBox6");
    QList<QLabel*> headings, types;
    for (int n = 0; n < 4; ++n) {
      for (QLabel* l : loops->findChildren<QLabel*>())
        if (l->text() == QStringLiteral("ШС%1").arg(n + 1)) headings << l;
      types << rig.find<QLabel>(QStringLiteral("LB_A%1").arg(n + 1));
    }
    ASSERT_EQ(headings.size(), 4);
    for (int n = 0; n < 4; ++n) {
      SCOPED_TRACE(n + 1);
      QLabel* type = types[n];
      EXPECT_EQ(type->text(), c.types[n]);
      expectWhole(headings[n]);
      expectWhole(type);
      EXPECT_TRUE(type->alignment() & Qt::AlignHCenter);
      // Under its heading, and both over the loop's column of controls.
      EXPECT_LE(std::abs(type->geometry().center().x() - headings[n]->geometry().center().x()), 1);
      EXPECT_GT(type->y(), headings[n]->y());
      const QRect column = rig.find<QWidget>(QStringLiteral("CB_A%1").arg(n + 1))->geometry();
      EXPECT_LE(std::abs(type->geometry().center().x() - column.center().x()), 1);
      EXPECT_GE(type->x(), 0);
      EXPECT_LE(type->geometry().right(), loops->width() - 1);
      if (n == 3) continue;
      QLabel* next = types[n + 1];
      EXPECT_FALSE(type->geometry().intersects(next->geometry()));
      EXPECT_FALSE(headings[n]->geometry().intersects(headings[n + 1]->geometry()));
      // The texts of two loops stand further apart than the words of one, so
      // that four "- - -" do not read as one dashed line.
      const QFontMetricsF fm(type->font());
      const QString text = type->text();
      const qreal between = next->geometry().center().x() - type->geometry().center().x() -
                            (fm.horizontalAdvance(text) + fm.horizontalAdvance(next->text())) / 2;
      if (text.contains(' ')) {
        const qreal space = (fm.horizontalAdvance(text) - fm.horizontalAdvance(QString(text).remove(' '))) /
                            text.count(' ');
        EXPECT_GT(between, 2 * space);
      } else {
        EXPECT_GT(between, 0);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Groups of the third page

// Every group of the third page stands whole within the page: its frame's
// lower line clear of the page's lower edge, where it would merge with the
// page's own border and read as cut, and what it holds above that line.
TEST(ThirdPage, EveryGroupStandsWholeWithinThePage) {
  constexpr int kClearBelow = 4;
  for (const EditionSetup& edition : {editionV10301(), editionV103()}) {
    SCOPED_TRACE(edition.caption.toStdString());
    ShownRig rig(QStringLiteral("COM1"), edition);
    rig.showActive();
    rig.form.TePageControl1->setCurrentIndex(2);
    rig.finishExchange();
    QWidget* page = rig.form.TePageControl1->currentWidget();
    const QList<QGroupBox*> groups = page->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly);
    ASSERT_FALSE(groups.isEmpty());
    for (QGroupBox* g : groups) {
      SCOPED_TRACE(g->objectName().toStdString());
      EXPECT_TRUE(page->rect().contains(g->geometry()));
      EXPECT_GE(page->height() - 1 - g->geometry().bottom(), kClearBelow);
      for (QWidget* w : g->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        EXPECT_LT(w->geometry().bottom(), g->height() - 2) << w->objectName().toStdString(); // above its lower line
      }
    }
  }
}

// ---------------------------------------------------------------------------
// A passing wheel

namespace {

QString blockRead() { return hex(SimPanel::request(247, 0x03, 0, 69)); }

struct WheelTarget {
  const char* what;
  std::function<QWidget*(ShownRig&)> widget;
  std::function<QPoint(QWidget*)> at; // where the pointer is, in the widget
  std::function<int(QWidget*)> value;
  int delta; // a notch that would change the value
};

QPoint middle(QWidget* w) { return w->rect().center(); }

const WheelTarget kPassedControls[] = {
    {"the current-address box", [](ShownRig& r) { return r.find<QWidget>("TeSpinEdit1"); }, middle,
     [](QWidget* w) { return static_cast<QSpinBox*>(w)->value(); }, -120},
    {"the new-address box", [](ShownRig& r) { return r.find<QWidget>("TeSpinEdit2"); }, middle,
     [](QWidget* w) { return static_cast<QSpinBox*>(w)->value(); }, -120},
    {"the panel speed list", [](ShownRig& r) { return r.find<QWidget>("TeSComboBox1"); }, middle,
     [](QWidget* w) { return static_cast<QComboBox*>(w)->currentIndex(); }, -120},
    {"the page tabs", [](ShownRig& r) { return static_cast<QWidget*>(r.form.TePageControl1->tabBar()); },
     [](QWidget* w) { return static_cast<QTabBar*>(w)->tabRect(0).center(); },
     [](QWidget* w) { return static_cast<QTabBar*>(w)->currentIndex(); }, -120},
    {"the tab row beside the tabs", [](ShownRig& r) { return static_cast<QWidget*>(r.form.TePageControl1); },
     [](QWidget* w) {
       const QRect tabs = static_cast<QTabWidget*>(w)->tabBar()->geometry();
       return QPoint(tabs.right() + 40, tabs.center().y());
     },
     [](QWidget* w) { return static_cast<QTabWidget*>(w)->currentIndex(); }, -120},
};
} // namespace

TEST(PassingWheel, ChangesNoControlThatHasNoFocus) {
  for (const auto& t : kPassedControls) {
    for (Delivery how : {Delivery::ToControl, Delivery::FromWindowSystem}) {
      for (int delta : {t.delta, -t.delta}) {
        SCOPED_TRACE(std::string(t.what) + ", " + deliveryName(how) + ", delta " + std::to_string(delta));
        ShownRig rig;
        rig.showActive();
        QWidget* w = t.widget(rig);
        ASSERT_NE(w, nullptr);
        const int before = t.value(w);
        const QStringList panels = {rig.statusPanel(0), rig.statusPanel(1), rig.statusPanel(2)};
        ASSERT_FALSE(w->hasFocus());

        turnWheel(w, t.at(w), delta, how);
        rig.advance(3000); // anything the wheel set going would be on the wire by now

        EXPECT_EQ(t.value(w), before);
        EXPECT_FALSE(w->hasFocus()); // nor did the wheel hand it the keyboard
        EXPECT_EQ(rig.form.TePageControl1->currentIndex(), 0);
        EXPECT_EQ(rig.form.state().DeviceAddress, 247);
        EXPECT_EQ(QStringList({rig.statusPanel(0), rig.statusPanel(1), rig.statusPanel(2)}), panels);
        EXPECT_TRUE(rig.port.written.isEmpty()) << rig.wire().join(" | ").toStdString();
      }
    }
  }
}

TEST(PassingWheel, AFocusedAddressBoxStillTakesIt) {
  struct Case {
    const char* box;
    int deviceAddress; // where the link talks to afterwards
    QString devicePanel;
  } cases[] = {
      {"TeSpinEdit1", 246, "DEVICE : A = 246; Baud = 9600;"},
      {"TeSpinEdit2", 247, "DEVICE : A = 247; Baud = 9600"},
  };
  for (const auto& c : cases) {
    for (Delivery how : {Delivery::ToControl, Delivery::FromWindowSystem}) {
      SCOPED_TRACE(std::string(c.box) + ", " + deliveryName(how));
      ShownRig rig;
      rig.showActive();
      auto* box = rig.find<QSpinBox>(c.box);
      box->setFocus();
      ASSERT_TRUE(box->hasFocus());
      turnWheel(box, middle(box), -120, how);
      EXPECT_EQ(box->value(), 246);
      EXPECT_EQ(rig.form.state().DeviceAddress, c.deviceAddress);
      EXPECT_EQ(rig.statusPanel(2), c.devicePanel);
      EXPECT_TRUE(rig.port.written.isEmpty()); // setting an address box sends nothing by itself
    }
  }
}

TEST(PassingWheel, FocusedTabsStillTurnThePage) {
  for (Delivery how : {Delivery::ToControl, Delivery::FromWindowSystem}) {
    SCOPED_TRACE(deliveryName(how));
    ShownRig rig;
    rig.showActive();
    QTabBar* tabs = rig.form.TePageControl1->tabBar();
    tabs->setFocus();
    ASSERT_TRUE(tabs->hasFocus());
    turnWheel(tabs, tabs->tabRect(0).center(), -120, how);
    EXPECT_EQ(rig.form.TePageControl1->currentIndex(), 1);
    rig.finishExchange();
    EXPECT_EQ(rig.wire().value(0), blockRead()); // the page asks for the panel's block as it opens
  }
}

TEST(PassingWheel, ScrollsAWindowTooTallForTheScreen) {
  ShownRig rig;
  rig.form.fitToScreen(768);
  ASSERT_TRUE(rig.form.HasWindowStyle());
  rig.showActive();
  QScrollBar* scroll = rig.form.findChild<QScrollArea*>()->verticalScrollBar();
  ASSERT_EQ(scroll->value(), 0);
  auto* box = rig.find<QSpinBox>("TeSpinEdit1");
  turnWheel(box, middle(box), -120, Delivery::FromWindowSystem);
  EXPECT_EQ(box->value(), 247);
  EXPECT_GT(scroll->value(), 0); // the page behind the box took the wheel
  EXPECT_TRUE(rig.port.written.isEmpty());
}
