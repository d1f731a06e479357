// The main window of edition V1.03-01: its frame, fixed components and
// start-up. The tabs and menus bring their own handlers; this class holds the
// controls, the link and the views that join them.
#pragma once
#include "link/link_state.h"
#include "link/modbus_link.h"
#include "platform/question_box.h"
#include "platform/serial_port.h"
#include "platform/timer.h"
#include "window/widget_views.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;
class QScrollArea;
class QStatusBar;
class QTabWidget;

namespace tavir {

class StatusTab;
class ProgrammingTab;
class ConnectionMenus;
class PortList;

struct WindowDeps {
  TimerFactory& timers;
  SerialPort& port;
  QuestionBox& question;
  PortList& ports;
};

// What an edition puts into the shared window: its caption and its own link.
struct EditionSetup {
  QString caption;
  std::function<std::unique_ptr<ModbusLink>(LinkState&, TimerFactory&, SerialPort&, ModbusLink::Views)> makeLink;
};
EditionSetup editionV10301();

class TForm1 : public QWidget {
  Q_OBJECT
public:
  static constexpr int kClientWidth = 782;
  static constexpr int kClientHeight = 725;

  TForm1(WindowDeps deps, EditionSetup edition = editionV10301(), QWidget* parent = nullptr);
  ~TForm1() override;

  ModbusLink& link() { return *link_; }
  LinkState& state() { return state_; }
  MemoLog& log() { return *log_; }
  StatusPanels& panels() { return *panels_; }
  Controls& controls() { return *controls_; }
  SerialPort& ComPort1() { return deps_.port; }
  TimerFactory& timers() { return deps_.timers; }

  virtual void FormCreate(); // an edition may start up its own way
  void FormActivate();
  // Fits a window taller than the screen: the outer height becomes the screen
  // height less 25 and a vertical scroll bar appears.
  void fitToScreen(int screenHeight);
  bool HasWindowStyle() const; // the vertical scroll bar is on
  int outerHeight() const;     // with the title bar and borders
  void UncheckBaudItems();

  // Components
  QMenuBar* TeMenuBar1 = nullptr;
  QMenu* CustomItem1 = nullptr; // Connection
  QMenu* PORT1 = nullptr;
  QMenu* CustomItem3 = nullptr; // BaudRate
  QList<QAction*> BR;           // BR_1200 .. BR_57600
  QMenu* CustomItem4 = nullptr; // Search
  QAction* CustomItem5 = nullptr;
  QMenu* CustomItem6 = nullptr; // Delay
  QList<QAction*> DelayItems;   // CustomItem7 .. CustomItem12
  QMenu* CustomItem2 = nullptr; // Upgrade
  QAction* CustomItem13 = nullptr;
  QGroupBox* TeGroupBox1 = nullptr;
  QTabWidget* TePageControl1 = nullptr;
  QWidget* TeTabSheet3 = nullptr;
  QWidget* TeTabSheet2 = nullptr;
  QWidget* TeTabSheet6 = nullptr;
  QPlainTextEdit* TeMemo1 = nullptr;
  QPlainTextEdit* TeMemo2 = nullptr;
  QProgressBar* TeProgressBar1 = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  QList<QLabel*> StatusPanelLabels;

  PortList& ports() { return deps_.ports; }

  // The tabs and menus, each with its own handlers.
  std::unique_ptr<StatusTab> statusTab;
  std::unique_ptr<ConnectionMenus> connectionMenus;
  std::unique_ptr<ProgrammingTab> programmingTab;
  // Shown events of the other tabs; their modules set them.
  std::function<void()> TeTabSheet2Show;
  std::function<void()> TeTabSheet6Show;

protected:
  bool event(QEvent* e) override;

private:
  int frameExtent() const;
  void buildMenus();
  void buildClient(QWidget* client);
  void onTabChanged(int index);

  WindowDeps deps_;
  LinkState state_;
  QScrollArea* scroll_ = nullptr;
  QWidget* client_ = nullptr;
  std::unique_ptr<MemoLog> log_;
  std::unique_ptr<LabelPanels> panels_;
  std::unique_ptr<WidgetControls> controls_;
  std::unique_ptr<ModbusLink> link_;
  int currentTab_ = 0;
};

} // namespace tavir
