// The main window of the V1.03 editions: its frame, the components every
// edition has, and start-up. The tabs and menus bring their own handlers; an
// edition adds its own pages and menus as modules. The window shows what the
// link reports through its events.
#pragma once
#include "link/link_state.h"
#include "link/modbus_link.h"
#include "link/transaction_rules.h"
#include "platform/error_box.h"
#include "platform/open_file_dialog.h"
#include "platform/question_box.h"
#include "platform/serial_port.h"
#include "platform/timer.h"
#include "window/programming_layout.h"
#include "window/widget_views.h"

#include <QWidget>
#include <functional>
#include <map>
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
class PcSpeedMenu;
class ConnectionMenus;
class PortList;

struct WindowDeps {
  TimerFactory& timers;
  SerialPort& port;
  QuestionBox& question;
  PortList& ports;
  OpenFileDialog& openDialog;
  ErrorBox& errors;
};

class TForm1;

// A part of the window an edition adds: a page, a menu, a protocol of its
// own. It lives as long as the window.
class WindowModule {
public:
  virtual ~WindowModule() = default;
};

// What an edition puts into the shared window.
struct EditionSetup {
  QString caption;
  // A window taller than the screen is fitted to it with a scroll bar.
  bool fitsToScreen = true;
  std::function<std::unique_ptr<TransactionRules>(LinkState&, StatusPanels&)> rules;
  prog::Variant programming;
  struct PortMenuRules {
    // At start: the system's list with "comports.txt" behind it, told in the
    // log; or the system's list alone, with an error box when it cannot be had.
    bool listOnlyAtStart = false;
    // A press on the menu bar rebuilds the list without a word in the log.
    bool quietRebuild = false;
  } portMenu;
  // Texts the last status panel shows whole whatever else the bar holds: the
  // port panel gives way to them.
  QStringList lastPanelTexts;
  // Built in order after the shared pages and menus.
  std::vector<std::function<std::unique_ptr<WindowModule>(TForm1&)>> modules;
};

class TForm1 : public QWidget, private LinkEvents {
  Q_OBJECT
public:
  static constexpr int kClientWidth = 782;
  static constexpr int kClientHeight = 725;

  TForm1(WindowDeps deps, const EditionSetup& edition, QWidget* parent = nullptr);
  ~TForm1() override;

  ModbusLink& link() { return *link_; }
  LinkState& state() { return state_; }
  MemoLog& log() { return *log_; }
  StatusPanels& panels() { return *panels_; }
  SerialPort& ComPort1() { return deps_.port; }
  TimerFactory& timers() { return deps_.timers; }

  virtual void FormCreate(); // an edition may start up its own way
  void FormActivate();
  // Fits a window taller than the screen: the outer height becomes the screen
  // height less 25 and a vertical scroll bar appears.
  void fitToScreen(int screenHeight);
  bool HasWindowStyle() const; // the vertical scroll bar is on
  int outerHeight() const;     // with the title bar and borders
  PcSpeedMenu* pcSpeedMenu() const { return pcSpeedMenu_; }

  // A page of the page control; shown runs each time it is brought to front.
  QWidget* addPage(const QString& objectName, const QString& caption, std::function<void()> shown = {});
  void setPageShown(QWidget* page, std::function<void()> shown);
  template <typename T> T* module() const {
    for (const auto& m : modules_)
      if (auto* t = dynamic_cast<T*>(m.get())) return t;
    return nullptr;
  }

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
  QGroupBox* TeGroupBox1 = nullptr;
  QTabWidget* TePageControl1 = nullptr;
  QWidget* TeTabSheet3 = nullptr;
  QWidget* TeTabSheet2 = nullptr;
  QPlainTextEdit* TeMemo1 = nullptr;
  QProgressBar* TeProgressBar1 = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  QList<QLabel*> StatusPanelLabels;

  PortList& ports() { return deps_.ports; }
  OpenFileDialog& openDialog() { return deps_.openDialog; }
  ErrorBox& errorBox() { return deps_.errors; }
  bool quietPortRebuild() const { return edition_.portMenu.quietRebuild; }

  // The tabs and menus, each with its own handlers.
  std::unique_ptr<StatusTab> statusTab;
  std::unique_ptr<ConnectionMenus> connectionMenus;
  std::unique_ptr<ProgrammingTab> programmingTab;

  // The exchange log's look, for a second log shown in its place.
  static QPlainTextEdit* makeLogMemo(QWidget* parent, const QString& name);

private:
  // What the link reports
  void deviceAddressChanged(uint8_t address) override;
  void pcSpeedChanged(uint8_t baudCode) override;
  void searchProgress(uint8_t address) override;
  void searchEnded(SearchEnd how) override;
  void sequenceEnded(uint8_t mode) override;

  int frameExtent() const;
  void buildMenus();
  void buildClient(QWidget* client);
  void onTabChanged(int index);

  WindowDeps deps_;
  LinkState state_;
  QScrollArea* scroll_ = nullptr;
  PcSpeedMenu* pcSpeedMenu_ = nullptr;
  QWidget* client_ = nullptr;
  const EditionSetup edition_;
  std::unique_ptr<MemoLog> log_;
  std::unique_ptr<LabelPanels> panels_;
  std::unique_ptr<ModbusLink> link_;
  std::vector<std::unique_ptr<WindowModule>> modules_;
  std::map<QWidget*, std::function<void()>> pageShown_;
  int currentTab_ = 0;
};

} // namespace tavir
