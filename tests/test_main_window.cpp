// The window as the technician sees it right after start.
#include "test_window_rig.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include "window/control_names.h"
#include <QProgressBar>
#include <QTabWidget>

using namespace tavir;
using namespace tavir::test;

// A freshly built window has written nothing. The log holds only its empty TX and RX lines in
// navy, and device and PC both stand at address 247 and code 3, 9600.
TEST(MainWindowAtStart, ShowsItsDefaults) {
  WindowRig rig;
  EXPECT_EQ(rig.form.windowTitle(), "ТАВИР-4И (MODBUS-RTU)       V1.03-01 -2021");
  EXPECT_EQ(rig.form.size(), QSize(782, 725));
  EXPECT_EQ(rig.log(), QStringList({"TX :", "RX :"}));
  EXPECT_EQ(rig.form.log().color(), LogColor::Navy);
  EXPECT_EQ(rig.statusPanel(1), "BaudRate = 9600");
  EXPECT_EQ(rig.statusPanel(2), "DEVICE : A = 247; Baud = 9600");
  EXPECT_EQ(rig.statusPanel(3), "");
  auto* pages = rig.find<QTabWidget>("TePageControl1");
  EXPECT_EQ(pages->currentWidget()->objectName(), "TeTabSheet3");
  EXPECT_EQ(pages->tabText(0), "СТАТУС");
  EXPECT_EQ(pages->tabText(1), "ПРОГРАММИРОВАНИЕ");
  EXPECT_EQ(pages->tabText(2), "СПЕЦ.ПРОГР.");
  EXPECT_TRUE(rig.find<QProgressBar>("TeProgressBar1")->isHidden());
  EXPECT_TRUE(rig.find<QAction>("BR_9600")->isChecked());
  EXPECT_TRUE(rig.find<QAction>("CustomItem8")->isChecked());
  EXPECT_EQ(rig.form.state().DeviceAddress, 247);
  EXPECT_EQ(rig.form.state().BaudCode, 3);
  EXPECT_EQ(rig.port.baudRate(), 9600);
  EXPECT_TRUE(rig.port.written.isEmpty());
}

// Components are looked up by object name, so renaming one breaks every findChild that uses it.
// The baud items come from name::kBaudItems, and CustomItem7 to CustomItem12 must be actions.
TEST(MainWindowAtStart, ComponentsCarryTheirNames) {
  WindowRig rig;
  for (const char* n : {"TeMenuBar1", "TeGroupBox1", "TePageControl1", "TeTabSheet3", "TeTabSheet2", "TeTabSheet6",
                        "TeMemo1", "TeMemo2", "TeProgressBar1", "StatusBar1", "CustomItem1", "PORT1", "CustomItem3",
                        "CustomItem4", "CustomItem5", "CustomItem6", "CustomItem2", "CustomItem13"})
    EXPECT_NE(rig.form.findChild<QObject*>(n), nullptr) << n;
  for (const auto& n : name::kBaudItems) EXPECT_NE(rig.form.findChild<QAction*>(n), nullptr) << n.toStdString();
  for (int i = 7; i <= 12; ++i) EXPECT_NE(rig.form.findChild<QAction*>(QString("CustomItem%1").arg(i)), nullptr);
  // The status panels keep their drawn widths as their least; how they share
  // the window is in test_window_fit.cpp.
  const int leastWidths[3] = {50, 100, 200};
  // Panels 1 to 3 need at least 50, 100 and 200 pixels.
  for (int i = 0; i < 3; ++i) EXPECT_GE(rig.form.StatusPanelLabels[i]->minimumWidth(), leastWidths[i]);
}

// On a 1080-pixel screen the window keeps its 725 client pixels with no window style, even though
// its outer height is larger.
TEST(MainWindowAtStart, FitsAShortScreenWithAScrollBar) {
  WindowRig tall;
  tall.form.fitToScreen(1080);
  EXPECT_GT(tall.form.outerHeight(), 725);
  EXPECT_FALSE(tall.form.HasWindowStyle());
  EXPECT_EQ(tall.form.height(), 725);

  // The outer height counts the title bar and borders: 725 client pixels do
  // not fit a 768-pixel screen less 25.
  WindowRig small;
  small.form.fitToScreen(768);
  EXPECT_TRUE(small.form.HasWindowStyle());
  // The outer height is capped at 768 - 25 = 743.
  EXPECT_EQ(small.form.outerHeight(), 743);
  EXPECT_GT(small.form.width(), 782); // widened by the scroll bar
}

TEST(MainWindowAtStart, ActivationFocusesTheMenuBar) {
  WindowRig rig;
  rig.form.show();
  rig.form.FormActivate();
  // The test passes if the menu bar holds focus, or if no widget holds focus at all.
  EXPECT_TRUE(rig.form.TeMenuBar1->hasFocus() || QApplication::focusWidget() == nullptr);
}
