#include "edition_v102/window_v102.h"

#include "common/register_map.h"
#include "common/texts.h"
#include "edition_v102/calibration_frame_v102.h"
#include "edition_v102/calibration_page_v102.h"
#include "edition_v102/coded_disarm_v102.h"
#include "edition_v102/encryptor_page_v102.h"
#include "edition_v102/encryptor_v102.h"
#include "edition_v102/interface_group_v102.h"
#include "edition_v102/key_file_v102.h"
#include "edition_v102/loop_buttons_v102.h"
#include "edition_v102/param_frame_v102.h"
#include "edition_v102/programming_page_v102.h"
#include "edition_v102/status_page_v102.h"
#include "link/pc_speed.h"
#include "window/connection_menu.h"
#include "window/control_names.h"
#include "window/main_window.h"
#include "window/passing_wheel.h"
#include "window/pc_speed_menu.h"
#include "window/status_panel.h"
#include "window/window_activation.h"

#include <algorithm>

#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>

namespace tavir::v102 {

TForm1::TForm1(WindowDeps deps, QWidget* parent) : QWidget(parent), deps_(deps) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(text::kCaptionV102);
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
  setFixedSize(kClientWidth, kClientHeight);
  buildClient();

  log_ = std::make_unique<MemoLog>(TeMemo1);
  log_->setColor(LogColor::Navy);
  panels_ = std::make_unique<LabelPanels>(StatusPanelLabels);
  panels_->setPanel(1, text::kBaudRatePrefix + text::speedText(3));
  panels_->setPanel(2, text::kStartDevicePanel);
  link_ = std::make_unique<LinkV102>(state_, deps_.timers, deps_.port, LinkV102::Views{*log_, *panels_, *this});
  link_->setReplyDecoder([this](const ReplyView& r, uint8_t kind) { replyDecoder_.DecodeReply(r, kind, *log_); });
  portMenu = std::make_unique<PortMenu>(*this, *PORT1, deps_.port, *panels_);

  statusPage = std::make_unique<StatusPage>(*this);
  interfaceGroup = std::make_unique<InterfaceGroup>(*this);
  Frame21 = new TFrame2(TeTabSheet2, *link_, *log_);
  // The calibration tab can be shown, but its frame takes no click.
  Frame61 = new TFrame6(TeTabSheet4);
  Frame61->setEnabled(false);
  programmingPage = std::make_unique<ProgrammingPage>(*this, deps_.timers);
  calibrationPage = std::make_unique<CalibrationPage>(*this);
  addFrameReplies();
  keyFile = std::make_unique<KeyFile>(deps_.files, deps_.keyFolder, text::kKeyFileName);
  pendingKeyFile = std::make_unique<KeyFile>(deps_.files, deps_.keyFolder, text::kPendingKeyFileName);
  encryptor = std::make_unique<Encryptor>(*link_, state_, Encryptor::Files{*keyFile, *pendingKeyFile}, deps_.errors,
                                          *log_, replyDecoder_);
  codedDisarm = std::make_unique<CodedDisarm>(*link_, *encryptor, deps_.timers, replyDecoder_);
  loopButtons = std::make_unique<LoopButtons>(*this, *encryptor, *codedDisarm);
  encryptorPage = std::make_unique<EncryptorPage>(*this, *encryptor, *codedDisarm);

  connect(TePageControl1, &QTabWidget::currentChanged, this, &TForm1::onTabChanged);
  TeMenuBar1->installEventFilter(this);
  TeMemo1->viewport()->installEventFilter(this);
  new WindowActivation(this, [this] { FormActivate(); });
}

void TForm1::addFrameReplies() {
  // The replies of the parameter and calibration frames; of the latch echo
  // nothing but that it came whole: the panel has taken the latch, so the
  // block is read again.
  using D = ReplyDecoder;
  replyDecoder_.add(0x03, rkCalibration, D::registers(1),
                    [this](const ReplyView& r) { calibrationPage->DecodeCalibrationValue(r); });
  replyDecoder_.add(0x03, rkParameters, D::registers(reg::kParameterBlockV102.count),
                    [this](const ReplyView& r) { Frame21->DecodeParameterBlock(r); });
  replyDecoder_.add(0x03, rkLoopTypes, D::registers(reg::kLoopTypesRead.count), [this](const ReplyView& r) {
    if (Frame21->DecodeLoopTypes(r)) programmingPage->LoopTypesShown();
  });
  replyDecoder_.add(0x06, rkLatchWrite, D::kEcho,
                    [this](const ReplyView&) { programmingPage->Timer5().setEnabled(true); });
}

TForm1::~TForm1() {
  encryptorPage.reset();
  loopButtons.reset();
  codedDisarm.reset();
  encryptor.reset();
  calibrationPage.reset();
  programmingPage.reset();
  interfaceGroup.reset();
  statusPage.reset();
  link_.reset(); // stops the timers before the controls they touch go away
  deps_.port.close();
}

void TForm1::buildClient() {
  TeMenuBar1 = new QMenuBar(this);
  TeMenuBar1->setObjectName(name::kMenuBar);
  buildMenus();
  TeMenuBar1->setGeometry(0, 0, kClientWidth, 22);

  TeGroupBox1 = new QGroupBox(this);
  TeGroupBox1->setObjectName(QStringLiteral("TeGroupBox1"));
  TeGroupBox1->setGeometry(0, 22, 761, 585);

  TePageControl1 = new QTabWidget(TeGroupBox1);
  TePageControl1->setObjectName(name::kPageControl);
  TePageControl1->setGeometry(8, 4, 745, 474);
  const QString captions[4] = {text::kTabStatus, text::kTabProgramming, text::kTabEncryptor, text::kTabLoopCalibration};
  QWidget** sheets[4] = {&TeTabSheet1, &TeTabSheet2, &TeTabSheet3, &TeTabSheet4};
  for (int i = 0; i < 4; ++i) {
    *sheets[i] = new QWidget;
    (*sheets[i])->setObjectName(QStringLiteral("TeTabSheet%1").arg(i + 1));
    TePageControl1->addTab(*sheets[i], captions[i]);
  }
  // Every tab but the status tab stops polling and may send its own reads:
  // a wheel passing over the tabs must not switch them.
  ignorePassingWheel(TePageControl1->tabBar());

  TeMemo1 = tavir::TForm1::makeLogMemo(TeGroupBox1, name::kLog);
  TeMemo1->setGeometry(8, 484, 745, 89);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(false);
  StatusBar1->setGeometry(0, kClientHeight - 21, kClientWidth, 21);
  // The port and the PC speed centred; the device line takes the rest. The
  // port panel widens for a port's path as far as the device line leaves
  // room (a path cut short keeps its end, the device's name, and its tooltip
  // holds it whole); the PC speed's panel is as wide as its longest text.
  const int widths[3] = {50, 100, 0};
  for (int i = 0; i < 3; ++i) {
    auto* panel = new StatusPanel(StatusBar1, i == 0 ? Qt::ElideLeft : Qt::ElideNone);
    panel->setObjectName(QStringLiteral("StatusBar1_Panel%1").arg(i));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    if (i == 0) {
      panel->setMinimumWidth(widths[i]);
      const int clear = panel->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2; // the name off the frame
      panel->setContentsMargins(clear, 0, clear, 0);
    }
    if (i == 1) {
      int widest = widths[i];
      for (int speed = 0; speed < kSpeeds; ++speed)
        widest = std::max(widest, panelWidthFor(panel, text::kBaudRatePrefix + text::speedText(speed)));
      panel->setFixedWidth(widest);
    }
    panel->setAlignment(i < 2 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    StatusBar1->addWidget(panel, widths[i] ? 0 : 1);
    StatusPanelLabels.append(panel);
  }
}

void TForm1::buildMenus() {
  const ConnectionMenu connection = addConnectionMenu(*TeMenuBar1, kSpeeds);
  CustomItem1 = connection.connection;
  PORT1 = connection.port;
  CustomItem3 = connection.baudRate;
  pcSpeedMenu_ = connection.speeds;
  pcSpeedMenu_->check(3);
  connect(pcSpeedMenu_, &PcSpeedMenu::picked, this, &TForm1::baudItemClick);
  BR = pcSpeedMenu_->items;

  CustomItem2 = CustomItem1->addMenu(text::kMenuTimeOut);
  CustomItem2->setObjectName(QStringLiteral("CustomItem2"));
  for (int i = 0; i < text::kTimeOuts.size(); ++i) {
    QAction* item = CustomItem2->addAction(text::kTimeOuts[i]);
    item->setObjectName(QStringLiteral("TM_") + text::kTimeOuts[i]);
    item->setCheckable(true);
    item->setChecked(i == 1);
    connect(item, &QAction::triggered, this, [this, i] { timeoutItemClick(i); });
    TM.append(item);
  }
}

void TForm1::FormCreate() {
  state_.RxWritePtr = 0;
  state_.RxCount = 0;
  state_.DeviceAddress = 247;
  state_.BaudCode = 3;
  state_.ReplyTimeout = LinkV102::kTimer1Ms;
  state_.CyclicPolling = 0;
  BuildPortMenu(PortMenu::Choice::Com1ThenFirst);
  statusPage->writeGridTitles();
  TePageControl1->setCurrentIndex(0);
}

void TForm1::FormActivate() { TeMenuBar1->setFocus(); }

void TForm1::BuildPortMenu(PortMenu::Choice how) {
  QStringList names;
  if (!deps_.ports.list(&names)) {
    deps_.errors.showError(text::kNoPortsInRegistry);
    return; // the menu keeps what it had
  }
  portMenu->clear();
  for (const QString& name : names)
    if (!portMenu->add(name)) break;
  portMenu->choose(how);
}

void TForm1::TeMenuBar1MouseDown() { BuildPortMenu(PortMenu::Choice::InUseThenCom1ThenFirst); }

void TForm1::TeMemo1MouseDown() { TeMenuBar1->setFocus(); }


void TForm1::UncheckTimeoutItems() {
  for (QAction* item : TM) item->setChecked(false);
}

void TForm1::baudItemClick(int code) {
  pcSpeedMenu_->check(code);
  ApplyPcSpeed(*panels_, deps_.port, static_cast<uint8_t>(code));
}

void TForm1::timeoutItemClick(int index) {
  UncheckTimeoutItems();
  TM[index]->setChecked(true);
  const int ms = text::kTimeOuts[index].toInt();
  link_->Timer1().setInterval(ms); // a reply awaited now waits the new time from here
  state_.ReplyTimeout = static_cast<uint16_t>(ms);
}

bool TForm1::isShown(const QWidget* sheet) const { return TePageControl1->currentWidget() == sheet; }

void TForm1::TeTabSheet1Show() { link_->StatusTabShown(); }

// Showing any other tab suspends cyclic polling: its page has the line to
// itself. A page's own requests go out once its gate lets them. A handler
// replayed after its tab has been left does nothing.
void TForm1::TeTabSheet2Show() {
  if (isShown(TeTabSheet2)) programmingPage->TeTabSheet2Show();
}

void TForm1::TeTabSheet3Show() {
  if (isShown(TeTabSheet3)) link_->BeginTabCommand([this] { TeTabSheet3Show(); });
}

void TForm1::TeTabSheet4Show() {
  if (isShown(TeTabSheet4)) link_->BeginTabCommand([this] { TeTabSheet4Show(); });
}

void TForm1::onTabChanged(int index) {
  if (index != 1 && programmingPage) programmingPage->TabLeft();
  switch (index) {
  case 0:
    TeTabSheet1Show();
    break;
  case 1:
    TeTabSheet2Show();
    break;
  case 2:
    TeTabSheet3Show();
    break;
  case 3:
    TeTabSheet4Show();
    break;
  default:
    break;
  }
}

void TForm1::setGroupsEnabled(bool enabled) {
  statusPage->TeGroupBox5->setEnabled(enabled);
  interfaceGroup->TeGroupBox2->setEnabled(enabled);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
  if (press && watched == TeMenuBar1) TeMenuBar1MouseDown(); // the bar then opens its menu over the fresh list
  if (press && watched == TeMemo1->viewport()) TeMemo1MouseDown();
  return QWidget::eventFilter(watched, event);
}

} // namespace tavir::v102
