// The V.1.02 window as a technician finds it on the screen: a wheel turned
// while the pointer only passes over a control changes neither the panel's
// settings nor the tab shown, and the status panels, grid cells, buttons and
// the parameter frame's captions show their whole texts.
#include "test_fit.h"
#include "test_v102_rig.h"
#include "test_v102_shown.h"
#include "test_wheel.h"

#include "common/register_map.h"
#include "common/texts.h"
#include "edition_v102/encryptor_page_v102.h"

#include <QAbstractScrollArea>
#include <QGroupBox>
#include <QAbstractSlider>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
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

// ---------------------------------------------------------------------------
// Whole texts

TEST(V102StatusPanels, ThePortNameShowsWholeBesideTheOthers) {
  const struct {
    const char* what;
    QString port;
    bool portWhole; // a name longer than the room left may be cut; its tooltip has it whole
  } cases[] = {
      {"a short port name", "COM1", true},
      {"a pseudo-terminal", "/dev/pts/2", true},
      {"a virtual port's path", "/tmp/tavir-ports/ttyTAVIR0", true},
      {"a path longer than the room left",
       "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0-and-more-than-the-window-holds-by-far", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ShownV102 rig(c.port);
    rig.show();
    rig.question.answer = false;
    rig.pickPanelSpeed(5); // the device line at its longest: "DEVICE : А = 247; Baud = 19200"
    rig.finishExchange();
    QApplication::processEvents(); // the status bar lays out again for the new texts
    const QList<QLabel*>& panels = rig.form.StatusPanelLabels;
    ASSERT_EQ(panels[0]->text(), c.port);
    ASSERT_EQ(panels[2]->text(), "DEVICE : А = 247; Baud = 19200");
    EXPECT_EQ(panels[0]->toolTip(), c.portWhole ? QString() : c.port); // a hint only for a cut name
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const QRect at = panels[i]->geometry();
      EXPECT_TRUE(rig.form.StatusBar1->rect().contains(at));
      if (i < 2) {
        EXPECT_LT(at.right(), panels[i + 1]->geometry().left());
      }
    }
    if (c.portWhole) {
      expectWhole(panels[0]);
    } else {
      expectShowsTheEndOfItsPath(panels[0]);
    }
    EXPECT_GE(panels[0]->width(), 50); // never narrower than it was drawn
    expectWhole(panels[2]);
    // The PC's speed whole at every speed.
    for (int i = 0; i < rig.form.BR.size(); ++i) {
      rig.form.BR[i]->trigger();
      ASSERT_EQ(panels[1]->text(), "BaudRate = " + text::speedText(i));
      expectWhole(panels[1]);
    }
  }
}

// Every caption of the parameter frame, before and after the loop types are
// read, shows its whole text at least a blank clear of the controls and
// captions beside it, and everything stands within its group.
TEST(V102ProgrammingPage, EveryCaptionShowsWholeClearOfItsNeighbours) {
  ShownV102 rig;
  rig.show();
  rig.sim.registers[reg::kLoopSwitches] = 0x05; // "ОХР.", "ПОЖ.", "ОХР.", "ПОЖ."
  rig.showTab(1);
  v102::TFrame2* frame = rig.form.Frame21;
  const QList<QGroupBox*> groups = frame->findChildren<QGroupBox*>();
  ASSERT_EQ(groups.size(), 4);
  for (const char* when : {"before the reads", "after the reads"}) {
    SCOPED_TRACE(when);
    if (std::string(when) == "after the reads") {
      rig.advance(3000);
      ASSERT_EQ(frame->LoopTypes.value(1)->text(), "ПОЖ.");
    }
    for (QGroupBox* g : groups) {
      SCOPED_TRACE(g->objectName().toStdString());
      EXPECT_TRUE(frame->rect().contains(g->geometry()));
      // Where each caption's text stands, by its alignment within the label.
      QList<std::pair<QLabel*, QRect>> texts;
      for (QLabel* l : g->findChildren<QLabel*>()) {
        if (l->text().isEmpty()) continue;
        const QFontMetrics fm(l->font());
        const QSize size(std::max(fm.horizontalAdvance(l->text()),
                                  fm.boundingRect(QRect(), Qt::TextSingleLine, l->text()).width()),
                         l->height());
        texts.append({l, QStyle::alignedRect(Qt::LeftToRight, l->alignment(), size, l->geometry())});
      }
      const QList<QAbstractButton*> controls = g->findChildren<QAbstractButton*>();
      ASSERT_FALSE(controls.isEmpty());
      for (QAbstractButton* b : controls) {
        EXPECT_TRUE(g->rect().adjusted(1, 1, -1, -1).contains(b->geometry())) << b->objectName().toStdString();
      }
      for (const auto& [label, text] : texts) {
        SCOPED_TRACE("\"" + label->text().toStdString() + "\"");
        expectWhole(label);
        EXPECT_TRUE(g->rect().adjusted(1, 1, -1, -1).contains(text)); // within the group's frame
        const int blank = label->fontMetrics().horizontalAdvance(QLatin1Char(' '));
        const QRect clear = text.adjusted(-blank, 0, blank, 0);
        for (QAbstractButton* b : controls) {
          EXPECT_FALSE(clear.intersects(b->geometry())) << "touches " << b->objectName().toStdString();
        }
        for (const auto& [other, otherText] : texts) {
          if (other == label) continue;
          EXPECT_FALSE(clear.intersects(otherText)) << "touches \"" << other->text().toStdString() << "\"";
        }
      }
    }
  }
}

TEST(V102StatusGrids, EveryTitleAndValueShowsWhole) {
  ShownV102 rig;
  rig.show();
  // Two reads that between them show the longest texts of every row.
  const std::vector<std::map<uint16_t, uint16_t>> reads = {
      {{0, 9}, {3, 131}, {4, 135}, {5, 133}, {6, 6}, {8, 6}, {9, 6}, {10, 7}, {11, 1}, {12, 0xFF00}, {7, 0x80E6}},
      {{0, 11}, {3, 4}, {4, 130}, {5, 2}, {6, 129}, {8, 0}, {9, 3}, {10, 6}, {11, 0}, {12, 0x00FF}, {7, 0xC0AA}},
  };
  for (const auto& read : reads) {
    for (const auto& [reg, value] : read) rig.sim.registers[reg] = value;
    rig.click("TeButton11");
    rig.finishExchange();
    for (QTableWidget* grid : {rig.form.statusPage->TeStringGrid1, rig.form.statusPage->TeStringGrid2}) {
      const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
      for (int row = 0; row < grid->rowCount(); ++row) {
        for (int column : {1, 2}) {
          const QString text = grid->item(row, column)->text();
          SCOPED_TRACE(grid->objectName().toStdString() + " \"" + text.toStdString() + "\"");
          const int from = grid->columnViewportPosition(column);
          const int room = std::min(from + grid->columnWidth(column), grid->viewport()->width()) - from;
          EXPECT_LE(grid->fontMetrics().horizontalAdvance(text) + 2 * margin, room);
        }
      }
    }
  }
  EXPECT_EQ(rig.form.statusPage->TeStringGrid1->item(9, 2)->text(), "  1 - 1 - 1 - 1  _  1 - 1 - 1 - 1");
  // Side by side under the groups above them.
  const QRect left = rig.form.statusPage->TeStringGrid1->geometry();
  const QRect right = rig.form.statusPage->TeStringGrid2->geometry();
  const QRect groups = rig.form.statusPage->TeGroupBox5->geometry();
  EXPECT_LT(left.right(), right.left());
  EXPECT_GE(left.left(), groups.left());
  EXPECT_LE(right.right(), groups.right());
}

TEST(V102EncryptorPage, EveryButtonLeavesClearSpaceAroundItsCaption) {
  ShownV102 rig;
  rig.show();
  rig.showTab(2);
  const QList<QPushButton*>& buttons = rig.form.encryptorPage->buttons;
  ASSERT_EQ(buttons.size(), 7);
  for (QPushButton* b : buttons) {
    SCOPED_TRACE(b->text().toStdString());
    const QFontMetrics fm = b->fontMetrics();
    const int clear = (b->width() - fm.horizontalAdvance(b->text())) / 2; // on either side, the frame within it
    EXPECT_GE(clear, fm.averageCharWidth() + b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b));
    EXPECT_EQ(b->width(), buttons.front()->width());
    EXPECT_LE(b->geometry().right(), rig.form.TeTabSheet3->width() - 1);
  }
}
