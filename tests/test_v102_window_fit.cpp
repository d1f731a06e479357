// The V.1.02 window as a technician finds it on the screen: a wheel turned
// while the pointer only passes over a control changes neither the panel's
// settings nor the tab shown, and the status panels, grid cells and buttons
// show their whole texts.
#include "test_v102_rig.h"
#include "test_v102_shown.h"
#include "test_wheel.h"

#include "common/register_map.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QTableWidget>

using namespace tavir;
using namespace tavir::test;

namespace {

// The window on the screen and active, as after start.
struct ShownV102 : V102Rig {
  explicit ShownV102(const QString& portName = QStringLiteral("COM1")) : V102Rig(false) {
    ports.names = {portName};
    form.FormCreate();
  }
  void show() {
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  }
};

// Every control a pointer can rest on: on the tab shown, the tab bar, the
// tab row beside the tabs and the log.
QList<QWidget*> controlsShown(V102Rig& rig) {
  QList<QWidget*> out = {rig.form.TePageControl1->tabBar(), rig.form.TePageControl1, rig.form.TeMemo1};
  for (QWidget* w : rig.form.TePageControl1->currentWidget()->findChildren<QWidget*>())
    if (w->isVisible() && (qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                           qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w) ||
                           qobject_cast<QAbstractSlider*>(w) || qobject_cast<QAbstractScrollArea*>(w)))
      out << w;
  return out;
}

// Where the pointer rests: a tab's own caption on the tab bar, the empty tab
// row right of the tabs on the tab widget, the middle of anything else.
QPoint restingPoint(QWidget* w) {
  if (auto* bar = qobject_cast<QTabBar*>(w)) return bar->tabRect(bar->currentIndex()).center();
  if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
    const QRect bar = tabs->tabBar()->geometry();
    return {bar.right() + 20, bar.center().y()};
  }
  return w->rect().center();
}

} // namespace

TEST(V102PassingWheel, ChangesNothingOverAnyControlWithoutFocus) {
  ShownV102 rig;
  rig.show();
  QTabWidget* tabs = rig.form.TePageControl1;
  for (int tab : {0, 1, 2, 3}) {
    rig.showTab(tab);
    rig.advance(3000); // the tab's own reads, answered
    rig.port.written.clear();
    rig.form.TeMenuBar1->setFocus(); // as after start: no control has the keyboard
    const QList<QWidget*> controls = controlsShown(rig);
    if (tab == 0) {
      const auto* g = rig.form.interfaceGroup.get();
      for (QWidget* named : {static_cast<QWidget*>(g->TeSComboBox1), static_cast<QWidget*>(g->TeSpinEdit1),
                             static_cast<QWidget*>(g->TeSpinEdit2)})
        ASSERT_TRUE(controls.contains(named)) << named->objectName().toStdString();
    }
    const QStringList before = everythingShown(rig);
    for (QWidget* w : controls) {
      for (Delivery how : {Delivery::ToControl, Delivery::FromWindowSystem}) {
        for (int delta : {-120, 120}) {
          SCOPED_TRACE("tab " + std::to_string(tab) + ", " + w->objectName().toStdString() + " (" +
                       w->metaObject()->className() + "), " + deliveryName(how) + ", delta " +
                       std::to_string(delta));
          ASSERT_FALSE(w->hasFocus());
          turnWheel(w, restingPoint(w), delta, how);
          rig.advance(100);
          EXPECT_EQ(tabs->currentIndex(), tab);
          EXPECT_FALSE(w->hasFocus()) << "the wheel handed it the keyboard";
          EXPECT_EQ(changes(before, everythingShown(rig)), QStringList());
          EXPECT_TRUE(rig.question.asked.isEmpty());
          ASSERT_TRUE(rig.port.written.isEmpty()) << rig.wire().join(" | ").toStdString();
        }
      }
    }
    rig.advance(3000);
    EXPECT_TRUE(rig.port.written.isEmpty()) << "tab " << tab << ": " << rig.wire().join(" | ").toStdString();
  }
}

TEST(V102PassingWheel, AControlClickedIntoStillTakesIt) {
  const struct {
    const char* control;
    int valueAfter; // the box's value or the list's index after one notch down
    int deviceAddress;
    QString label;
    QStringList wire;
  } cases[] = {
      {"TeSpinEdit1", 246, 246, "Адрес прибора - 246", {}},
      {"TeSpinEdit2", 246, 247, "Адрес прибора - 247", {}},
      {"TeSComboBox1", 4, 247, "Адрес прибора - 247", {hex(SimPanel::request(247, 0x06, reg::kLineSpeed, 5))}},
  };
  for (const auto& c : cases) {
    for (Delivery how : {Delivery::ToControl, Delivery::FromWindowSystem}) {
      SCOPED_TRACE(std::string(c.control) + ", " + deliveryName(how));
      ShownV102 rig;
      rig.show();
      rig.sim.fault = SimPanel::Fault::Silent; // the write on the wire is what counts here
      auto* w = rig.form.findChild<QWidget*>(c.control);
      ASSERT_NE(w, nullptr);
      w->setFocus();
      ASSERT_TRUE(w->hasFocus());
      turnWheel(w, w->rect().center(), -120, how);
      if (auto* box = qobject_cast<QSpinBox*>(w)) {
        EXPECT_EQ(box->value(), c.valueAfter);
      } else {
        EXPECT_EQ(static_cast<QComboBox*>(w)->currentIndex(), c.valueAfter);
      }
      EXPECT_EQ(rig.form.state().DeviceAddress, c.deviceAddress);
      EXPECT_EQ(rig.form.interfaceGroup->TeLabel2->text(), c.label);
      EXPECT_EQ(rig.wire(), c.wire);
    }
  }
}
