// The one window of edition V.1.02: the menus ("Connection" with the port
// list, the PC line speed and the reply time-out), the four tabs, the
// exchange log and the status bar, start-up, and the rule that cyclic
// polling stops while another tab than "СТАТУС" is shown.
#pragma once
#include "edition_v102/link_state_v102.h"
#include "edition_v102/link_v102.h"
#include "edition_v102/reply_decoder_v102.h"
#include "platform/error_box.h"
#include "platform/file_system.h"
#include "platform/port_list.h"
#include "platform/question_box.h"
#include "platform/serial_port.h"
#include "platform/timer.h"
#include "window/port_menu.h"
#include "window/widget_views.h"

#include <QList>
#include <QWidget>

#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QStatusBar;
class QTabWidget;

namespace tavir {
class PcSpeedMenu;
}

namespace tavir::v102 {

class StatusPage;
class InterfaceGroup;
class TFrame2;
class TFrame6;
class ProgrammingPage;
class CalibrationPage;
class KeyFile;
class Encryptor;
class CodedDisarm;
class LoopButtons;
class EncryptorPage;

struct WindowDeps {
  TimerFactory& timers;
  SerialPort& port;
  ErrorBox& errors;
  PortList& ports;
  QuestionBox& question;
  FileSystem& files;                       // through which key files are written
  QString keyFolder = QStringLiteral("."); // where "masterkey.dat" lives
};

class TForm1 : public QWidget, private CommandGroups {
  Q_OBJECT
public:
  static constexpr int kClientWidth = 761;
  static constexpr int kClientHeight = 628;
  static constexpr int kSpeeds = 6; // 1200 .. 19200 baud

  explicit TForm1(WindowDeps deps, QWidget* parent = nullptr);
  ~TForm1() override;

  LinkV102& link() { return *link_; }
  LinkStateV102& state() { return state_; }
  MemoLog& log() { return *log_; }
  StatusPanels& panels() { return *panels_; }
  SerialPort& ComPort1() { return deps_.port; }
  ReplyDecoder& decoder() { return replyDecoder_; }
  QuestionBox& question() { return deps_.question; }

  void FormCreate();
  void FormActivate();

  // Port list: filled at start-up and on every press on the menu bar.
  void BuildPortMenu(PortMenu::Choice how);
  void TeMenuBar1MouseDown();
  void TeMemo1MouseDown();

  // "BaudRate" (BR_1200 .. BR_19200) and "TimeOut, ms" (TM_150 .. TM_300)
  void UncheckTimeoutItems();
  void baudItemClick(int code);
  void timeoutItemClick(int index);

  // Tabs shown
  void TeTabSheet1Show();
  void TeTabSheet2Show();
  void TeTabSheet3Show();
  void TeTabSheet4Show();
  bool isShown(const QWidget* sheet) const;

  // Components
  QMenuBar* TeMenuBar1 = nullptr;
  QMenu* CustomItem1 = nullptr; // Connection
  QMenu* PORT1 = nullptr;
  QMenu* CustomItem3 = nullptr; // BaudRate
  QList<QAction*> BR;           // BR_1200 .. BR_19200
  QMenu* CustomItem2 = nullptr; // TimeOut, ms
  QList<QAction*> TM;           // TM_150 .. TM_300
  QGroupBox* TeGroupBox1 = nullptr;
  QTabWidget* TePageControl1 = nullptr;
  QWidget* TeTabSheet1 = nullptr; // СТАТУС
  QWidget* TeTabSheet2 = nullptr; // ПРОГРАММИРОВАНИЕ
  QWidget* TeTabSheet3 = nullptr; // ШИФРАТОР
  QWidget* TeTabSheet4 = nullptr; // КАЛИБРОВКА ШЛЕЙФОВ
  TFrame2* Frame21 = nullptr;     // the parameter editor
  TFrame6* Frame61 = nullptr;     // the loop calibration, shown but disabled
  QPlainTextEdit* TeMemo1 = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  QList<QLabel*> StatusPanelLabels;

  std::unique_ptr<StatusPage> statusPage;
  std::unique_ptr<InterfaceGroup> interfaceGroup;
  std::unique_ptr<ProgrammingPage> programmingPage;
  std::unique_ptr<CalibrationPage> calibrationPage;
  std::unique_ptr<PortMenu> portMenu;
  std::unique_ptr<KeyFile> keyFile;
  std::unique_ptr<KeyFile> pendingKeyFile;
  std::unique_ptr<Encryptor> encryptor;
  std::unique_ptr<CodedDisarm> codedDisarm;
  std::unique_ptr<LoopButtons> loopButtons;
  std::unique_ptr<EncryptorPage> encryptorPage;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void setGroupsEnabled(bool enabled) override;
  void buildMenus();
  void buildClient();
  void addFrameReplies();
  void onTabChanged(int index);

  WindowDeps deps_;
  LinkStateV102 state_;
  PcSpeedMenu* pcSpeedMenu_ = nullptr;
  std::unique_ptr<MemoLog> log_;
  std::unique_ptr<LabelPanels> panels_;
  std::unique_ptr<LinkV102> link_;
  ReplyDecoder replyDecoder_;
};

} // namespace tavir::v102
