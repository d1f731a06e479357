#include "window/main_window.h"

#include "common/format.h"
#include "common/texts.h"
#include "window/connection_menu.h"
#include "window/connection_menus.h"
#include "window/control_names.h"
#include "window/passing_wheel.h"
#include "window/pc_speed_menu.h"
#include "window/window_activation.h"
#include "window/programming_tab.h"
#include "window/status_panel.h"
#include "window/status_tab.h"

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QActionGroup>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tavir {

QPlainTextEdit* TForm1::makeLogMemo(QWidget* parent, const QString& name) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(name);
  memo->setReadOnly(true);
  memo->viewport()->setCursor(Qt::ArrowCursor);
  memo->setAttribute(Qt::WA_InputMethodEnabled, false);
  QFont f(QStringLiteral("Courier New"));
  f.setPixelSize(11);
  memo->setFont(f);
  memo->setGeometry(15, 552, 754, 121);
  QPalette navy = memo->palette();
  navy.setColor(QPalette::Text, QColor(0, 0, 128));
  memo->setPalette(navy);
  memo->appendPlainText(text::kLogTx);
  memo->appendPlainText(text::kLogRx);
  return memo;
}

namespace {

constexpr int kMenuBarHeight = 22;

// Widths measured from text: taken once the client is in the window, for
// only then do its controls carry the window's font.
void sizeToText(QMenuBar* bar, QLabel* speedPanel, QLabel* devicePanel, QLabel* lastPanel,
                const QStringList& lastPanelTexts) {
  // The bar holds its items at the top left and is no wider than they need.
  bar->setGeometry(0, 0, bar->sizeHint().width(), kMenuBarHeight);
  // The line-speed panel shows its text whole at every speed.
  int widest = speedPanel->minimumWidth();
  for (const QString& speed : text::kSpeeds)
    widest = std::max(widest, panelWidthFor(speedPanel, text::kBaudRatePrefix + speed));
  speedPanel->setFixedWidth(widest);
  // The device panel as wide as its longest text, so the last panel has room
  // for the error counters of polling.
  int device = 0;
  for (const QString& longest : {text::kDeviceLatinA + QStringLiteral("247;") + text::kBaudField + QStringLiteral("57600;"),
                                 text::kUpgradeErrors + QStringLiteral("06")})
    device = std::max(device, panelWidthFor(devicePanel, longest));
  devicePanel->setFixedWidth(device);
  // The last panel keeps room for what the edition writes there.
  int last = lastPanel->minimumWidth();
  for (const QString& longest : lastPanelTexts) last = std::max(last, panelWidthFor(lastPanel, longest));
  lastPanel->setMinimumWidth(last);
}
} // namespace

TForm1::TForm1(WindowDeps deps, const EditionSetup& edition, QWidget* parent)
    : QWidget(parent), deps_(deps), edition_(edition) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(edition.caption);
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  QFont f(QStringLiteral("Courier"));
  f.setPixelSize(11);
  setFont(f);

  // The client area scrolls only when the screen is too short for it.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  outer->addWidget(scroll_);
  client_ = new QWidget;
  client_->setFixedSize(kClientWidth, kClientHeight);
  buildClient(client_);
  scroll_->setWidget(client_);
  setFixedSize(kClientWidth, kClientHeight);

  log_ = std::make_unique<MemoLog>(TeMemo1);
  log_->setColor(LogColor::Navy);
  panels_ = std::make_unique<LabelPanels>(StatusPanelLabels);
  link_ = std::make_unique<ModbusLink>(state_, deps_.timers, deps_.port,
                                       ModbusLink::Views{*log_, *panels_, *this, deps_.question},
                                       edition.rules(state_, *panels_));

  statusTab = std::make_unique<StatusTab>(*this);
  connectionMenus = std::make_unique<ConnectionMenus>(*this);
  programmingTab = std::make_unique<ProgrammingTab>(*this, edition_.programming);
  for (const auto& make : edition.modules) modules_.push_back(make(*this));
  // With every edition's menus on the bar.
  sizeToText(TeMenuBar1, StatusPanelLabels[1], StatusPanelLabels[2], StatusPanelLabels[3], edition.lastPanelTexts);

  connect(TePageControl1, &QTabWidget::currentChanged, this, &TForm1::onTabChanged);
  new WindowActivation(this, [this] { FormActivate(); });
}

TForm1::~TForm1() {
  modules_.clear();
  programmingTab.reset();
  connectionMenus.reset();
  statusTab.reset();
  link_.reset(); // stops the timers before the controls they touch go away
  deps_.port.close();
}

void TForm1::buildClient(QWidget* client) {
  TeMenuBar1 = new QMenuBar(client);
  TeMenuBar1->setObjectName(name::kMenuBar);
  buildMenus();
  TeMenuBar1->setGeometry(0, 0, kClientWidth, kMenuBarHeight); // narrowed to its items by sizeToText()

  TeGroupBox1 = new QGroupBox(client);
  TeGroupBox1->setObjectName(QStringLiteral("TeGroupBox1"));
  TeGroupBox1->setGeometry(0, 24, 784, 681);

  TePageControl1 = new QTabWidget(TeGroupBox1);
  TePageControl1->setObjectName(name::kPageControl);
  TePageControl1->setGeometry(15, 8, 753, 540);
  TeTabSheet3 = new QWidget;
  TeTabSheet3->setObjectName(QStringLiteral("TeTabSheet3"));
  TeTabSheet2 = new QWidget;
  TeTabSheet2->setObjectName(QStringLiteral("TeTabSheet2"));
  TePageControl1->addTab(TeTabSheet3, text::kTabStatus);
  TePageControl1->addTab(TeTabSheet2, text::kTabProgramming);
  TePageControl1->setCurrentIndex(0);
  // Another page sends its own requests as it is shown: a wheel passing over
  // the tabs must not switch pages.
  ignorePassingWheel(TePageControl1->tabBar());

  TeMemo1 = makeLogMemo(TeGroupBox1, name::kLog);

  TeProgressBar1 = new QProgressBar(TeGroupBox1);
  TeProgressBar1->setObjectName(name::kProgressBar);
  TeProgressBar1->setGeometry(32, 650, 720, 16);
  TeProgressBar1->setRange(1, 247);
  TeProgressBar1->setTextVisible(false);
  TeProgressBar1->hide();

  StatusBar1 = new QStatusBar(client);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(false);
  StatusBar1->setGeometry(0, kClientHeight - 21, kClientWidth, 21);
  // Side by side within the window: the port panel widens for a long port
  // name as far as there is room (a name cut short keeps its end, the
  // device's name, and its hint carries it whole), the
  // line-speed panel is as wide as its longest text (see sizeToText()), the
  // device panel is as wide as its longest text and the last panel takes
  // what is left, never less than the edition's texts for it need.
  const int leastWidths[4] = {50, 100, 200, 50};
  const Qt::Alignment aligns[4] = {Qt::AlignCenter, Qt::AlignCenter, Qt::AlignLeft | Qt::AlignVCenter,
                                   Qt::AlignLeft | Qt::AlignVCenter};
  for (int i = 0; i < 4; ++i) {
    auto* panel = new StatusPanel(StatusBar1, i == 0 ? Qt::ElideLeft : Qt::ElideNone);
    panel->setObjectName(QStringLiteral("StatusBar1_Panel%1").arg(i));
    panel->setMinimumWidth(leastWidths[i]);
    panel->setAlignment(aligns[i]);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    StatusPanelLabels.append(panel);
  }
  StatusPanelLabels[3]->setSizePolicy(QSizePolicy::Ignored, StatusPanelLabels[3]->sizePolicy().verticalPolicy());
  for (int i = 0; i < 4; ++i) StatusBar1->addWidget(StatusPanelLabels[i], i == 3 ? 1 : 0);
}

void TForm1::buildMenus() {
  const ConnectionMenu connection = addConnectionMenu(*TeMenuBar1, name::kBaudItems.size());
  CustomItem1 = connection.connection;
  PORT1 = connection.port;
  CustomItem3 = connection.baudRate;
  pcSpeedMenu_ = connection.speeds;
  BR = pcSpeedMenu_->items;

  CustomItem4 = TeMenuBar1->addMenu(text::kMenuSearch);
  CustomItem4->setObjectName(name::kSearchMenu);
  CustomItem5 = CustomItem4->addAction(text::kSearchStartCaption);
  CustomItem5->setObjectName(name::kSearchStart);
  CustomItem6 = CustomItem4->addMenu(text::kMenuDelay);
  CustomItem6->setObjectName(QStringLiteral("CustomItem6"));
  for (int i = 0; i < text::kSearchDelays.size(); ++i) {
    QAction* a = CustomItem6->addAction(text::kSearchDelays[i]);
    a->setObjectName(QStringLiteral("CustomItem%1").arg(7 + i));
    a->setCheckable(true);
    a->setChecked(i == 1);
    DelayItems.append(a);
  }
}

void TForm1::FormCreate() {
  if (auto* screen = this->screen(); screen && edition_.fitsToScreen) fitToScreen(screen->geometry().height());
  state_.RxCount = 0;
  state_.DeviceAddress = 247;
  state_.BaudCode = 3;
  const QString address = FormatZeroPadded(state_.DeviceAddress, 3);
  connectionMenus->TeLabel5->setText(text::kAddressLabelPrefix + address);
  connectionMenus->TeSpinEdit1->setValue(state_.DeviceAddress);
  connectionMenus->TeSpinEdit2->setValue(state_.DeviceAddress);
  statusTab->writeGridTitles();
  link_->selectPcSpeed(state_.BaudCode);
  panels_->setPanel(2, text::kStartDevicePanel);
  if (edition_.portMenu.listOnlyAtStart)
    connectionMenus->BuildPortMenuFromListOnly();
  else
    connectionMenus->BuildPortMenu();
}

int TForm1::frameExtent() const {
  const int measured = frameGeometry().height() - geometry().height();
  if (measured > 0) return measured;
  // Before the window is first shown the toolkit knows no frame yet: count a
  // title bar and the borders, as the window manager will add them.
  return style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
}

int TForm1::outerHeight() const { return height() + frameExtent(); }

void TForm1::fitToScreen(int screenHeight) {
  const int frame = frameExtent();
  const int outerHeight = kClientHeight + frame;
  if (screenHeight - 25 >= outerHeight) return;
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  setFixedSize(kClientWidth + (HasWindowStyle() ? barWidth : 0), screenHeight - 25 - frame);
}

bool TForm1::HasWindowStyle() const { return scroll_->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn; }

void TForm1::FormActivate() { TeMenuBar1->setFocus(); }


QWidget* TForm1::addPage(const QString& objectName, const QString& caption, std::function<void()> shown) {
  auto* page = new QWidget;
  page->setObjectName(objectName);
  TePageControl1->addTab(page, caption);
  if (shown) setPageShown(page, std::move(shown));
  return page;
}

void TForm1::setPageShown(QWidget* page, std::function<void()> shown) { pageShown_[page] = std::move(shown); }

void TForm1::deviceAddressChanged(uint8_t address) {
  // The box's change handler makes the address current and rewrites the label.
  connectionMenus->TeSpinEdit1->setValue(address);
  connectionMenus->TeLabel5->setText(text::kAddressLabelPrefix + FormatZeroPadded(address, 3));
}

void TForm1::pcSpeedChanged(uint8_t baudCode) { pcSpeedMenu_->check(baudCode); }

void TForm1::searchProgress(uint8_t address) { TeProgressBar1->setValue(address); }

void TForm1::searchEnded(SearchEnd how) {
  TeProgressBar1->hide();
  CustomItem5->setText(text::kSearchStartCaption);
  if (how == SearchEnd::CouldNotSend) {
    state_.DeviceAddress = static_cast<uint8_t>(connectionMenus->TeSpinEdit1->value());
  } else {
    // The box's change handler makes the last probed address current.
    connectionMenus->TeSpinEdit1->setValue(state_.DeviceAddress);
  }
  if (how == SearchEnd::NotFound) {
    TePageControl1->setEnabled(true);
    for (QAction* menu : TeMenuBar1->actions()) menu->setEnabled(true);
  }
  TeMenuBar1->setFocus();
}

void TForm1::sequenceEnded(uint8_t mode) {
  if (mode != lmCyclicStatus) return;
  statusTab->BUTT_A1->setText(text::kRequestButton);
  statusTab->CB_X0->setEnabled(true);
  CustomItem5->setEnabled(true);
}

void TForm1::onTabChanged(int index) {
  // The page being left is hidden before the new one is shown.
  if (currentTab_ == 0) link_->TeTabSheet3Hide();
  currentTab_ = index;
  if (index == 0) {
    link_->TeTabSheet3Show();
    return;
  }
  if (auto it = pageShown_.find(TePageControl1->widget(index)); it != pageShown_.end() && it->second) {
    auto shown = it->second;
    shown();
  }
}

} // namespace tavir
