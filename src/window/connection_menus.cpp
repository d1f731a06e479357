#include "window/connection_menus.h"

#include <algorithm>
#include <string_view>

#include "window/address_box.h"
#include "window/click_name.h"
#include "window/control_names.h"
#include "common/format.h"
#include "common/texts.h"
#include "files/regular_file.h"
#include "platform/port_list.h"
#include "window/main_window.h"
#include "common/register_map.h"
#include "window/passing_wheel.h"
#include "window/status_tab.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

namespace tavir {

namespace {

QLabel* makeLabel(QWidget* parent, const QString& objectName, const QString& caption, QRect geometry) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(objectName);
  // Labels size themselves to their text, so the address never loses a digit.
  geometry.setWidth(std::max(geometry.width(), label->sizeHint().width()));
  label->setGeometry(geometry);
  return label;
}


} // namespace

ConnectionMenus::ConnectionMenus(TForm1& form)
    : portMenu_(std::make_unique<PortMenu>(form, *form.PORT1, form.ComPort1(), form.panels())),
      PortMenuItems(portMenu_->PortMenuItems), form_(form) {
  comportsFolder = QDir::currentPath();
  buildGroup();
  connectMenus();
  form_.link().setReadDecoder(rkSearchProbe, reg::kProbe.count, [this] { return DecodeSearchHit(); });
}

ConnectionMenus::~ConnectionMenus() = default;

void ConnectionMenus::buildGroup() {
  TeGroupBox2 = new QGroupBox(text::kInterfaceGroup, form_.TeTabSheet3);
  TeGroupBox2->setObjectName(QStringLiteral("TeGroupBox2"));
  TeGroupBox2->setGeometry(14, 1, 719, 81);

  TeLabel4 = makeLabel(TeGroupBox2, QStringLiteral("TeLabel4"), text::kLineSpeedLabel, {26, 20, 112, 13});

  TeSComboBox1 = new QComboBox(TeGroupBox2);
  TeSComboBox1->setObjectName(QStringLiteral("TeSComboBox1"));
  TeSComboBox1->addItems(text::kSpeeds);
  TeSComboBox1->setCurrentIndex(3);
  TeSComboBox1->setGeometry(26, 40, 119, 21);
  TeSComboBox1->setToolTip(text::kLineSpeedHint);
  QFont comboFont(QStringLiteral("MS Sans Serif"));
  comboFont.setPixelSize(15);
  TeSComboBox1->setFont(comboFont);
  TeSComboBox1->installEventFilter(this);
  ignorePassingWheel(TeSComboBox1); // scrolling the page past the list must not change the panel's speed

  TeSpinEdit1 = makeAddressBox(TeGroupBox2, name::kCurrentAddress, {298, 40, 79, 21});
  // Spin buttons on the left, where the technicians expect them on this box.
  TeSpinEdit1->setLayoutDirection(Qt::RightToLeft);
  ignorePassingWheel(TeSpinEdit1); // nor the address the link talks to
  new AddressEnterKey(TeSpinEdit1, [this] { TeSpinEdit1Change(); });

  BUTT_B1 = new QPushButton(text::kNewAddressButton, TeGroupBox2);
  BUTT_B1->setObjectName(QStringLiteral("BUTT_B1"));
  BUTT_B1->setGeometry(388, 40, 129, 21);
  BUTT_B1->setToolTip(text::kNewAddressHint);

  TeLabel5 = makeLabel(TeGroupBox2, name::kAddressLabel, text::kAddressLabelPrefix + QStringLiteral("247"),
                       {397, 20, 112, 13});
  TeSpinEdit2 = makeAddressBox(TeGroupBox2, name::kNewAddress, {528, 40, 79, 21});
  ignorePassingWheel(TeSpinEdit2);

  QWidget::setTabOrder(TeSComboBox1, TeSpinEdit1);
  QWidget::setTabOrder(TeSpinEdit1, TeSpinEdit2);
  QWidget::setTabOrder(TeSpinEdit2, BUTT_B1);

  // Only a user's pick writes to the panel; setting the index from code does not.
  connect(TeSComboBox1, &QComboBox::activated, this, [this](int index) {
    if (index == speedIndexShown_) return; // the entry it already showed: no change
    speedIndexShown_ = index;
    TeSComboBox1Change();
  });
  connect(BUTT_B1, &QPushButton::clicked, this, [this] { BUTT_B1Click(); });
  connect(TeSpinEdit1, &QSpinBox::valueChanged, this, [this] { TeSpinEdit1Change(); });
}

void ConnectionMenus::connectMenus() {
  using Click = void (ConnectionMenus::*)();
  const Click baudClicks[] = {&ConnectionMenus::BR_1200Click,  &ConnectionMenus::BR_2400Click,
                              &ConnectionMenus::BR_4800Click,  &ConnectionMenus::BR_9600Click,
                              &ConnectionMenus::BR_14400Click, &ConnectionMenus::BR_19200Click,
                              &ConnectionMenus::BR_38400Click, &ConnectionMenus::BR_57600Click};
  for (int i = 0; i < form_.BR.size(); ++i)
    connect(form_.BR[i], &QAction::triggered, this, [this, click = baudClicks[i]] { (this->*click)(); });

  const Click delayClicks[] = {&ConnectionMenus::CustomItem7Click,  &ConnectionMenus::CustomItem8Click,
                               &ConnectionMenus::CustomItem9Click,  &ConnectionMenus::CustomItem10Click,
                               &ConnectionMenus::CustomItem11Click, &ConnectionMenus::CustomItem12Click};
  for (int i = 0; i < form_.DelayItems.size(); ++i)
    connect(form_.DelayItems[i], &QAction::triggered, this, [this, click = delayClicks[i]] { (this->*click)(); });

  connect(form_.CustomItem5, &QAction::triggered, this, [this] { CustomItem5Click(); });
  form_.TeMenuBar1->installEventFilter(this);
}

bool ConnectionMenus::eventFilter(QObject* watched, QEvent* event) {
  if (watched == form_.TeMenuBar1 &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
    TeMenuBar1MouseDown();
    return false; // the bar opens its menu as usual, over the fresh list
  }
  if (watched == TeSComboBox1 && event->type() == QEvent::KeyPress) {
    // Typing drops the list down and searches in it; only choosing an entry
    // there changes the speed, so a keystroke alone never writes to the panel.
    auto* key = static_cast<QKeyEvent*>(event);
    const QString typed = key->text();
    if (!typed.isEmpty() && typed.at(0).isPrint() && !TeSComboBox1->view()->isVisible()) {
      TeSComboBox1->showPopup();
      TeSComboBox1->view()->keyboardSearch(typed);
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------- port list

void ConnectionMenus::TeMenuBar1MouseDown() { BuildPortMenu(form_.quietPortRebuild() ? Report::Quiet : Report::Logged); }

bool ConnectionMenus::fillFromFile(QString* error) {
  // Ten lines of the longest port name there can be, each with its line end,
  // are all the list can hold: a FIFO, a device or a file of any size beyond
  // that can neither hold the program up nor fill its memory.
  const std::size_t limit = kPortsFileMaxLines * (kPortNameMaxBytes + 2);
  const RegularFileRead read =
      ReadRegularFile(QFile::encodeName(QDir(comportsFolder).filePath(text::kPortsFile)).toStdString(), limit);
  if (read.outcome != RegularFileRead::Outcome::Read && read.outcome != RegularFileRead::Outcome::TooLong) {
    *error = QString::fromLocal8Bit(read.reason.c_str());
    return false;
  }
  std::string_view rest = read.bytes;
  int count = 0;
  while (count < kPortsFileMaxLines && !rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    // The line as written, blanks included; only its line end goes.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // What was read holds ten lines of names at their longest: a line
    // without its end in it, or longer than a name, is no port name.
    const bool cut = end == std::string_view::npos && read.outcome == RegularFileRead::Outcome::TooLong;
    if (cut || line.size() > kPortNameMaxBytes) {
      *error = text::kPortsFileLineTooLong;
      return false;
    }
    portMenu_->add(QString::fromLocal8Bit(line.data(), static_cast<qsizetype>(line.size())));
    ++count;
  }
  if (count > 0) portMenu_->choose(PortMenu::Choice::InUseThenCom1ThenFirst);
  return true;
}

void ConnectionMenus::fillFromList(const QStringList& names) {
  for (const QString& name : names)
    if (!portMenu_->add(name)) break;
  portMenu_->choose(PortMenu::Choice::InUseThenCom1ThenFirst);
}

void ConnectionMenus::BuildPortMenu(Report report) {
  ExchangeLog& log = form_.log();
  QStringList names;
  QString error;
  if (form_.ports().list(&names)) {
    portMenu_->clear();
    if (!names.isEmpty()) {
      fillFromList(names);
    } else if (!fillFromFile(&error) && report == Report::Logged) {
      log.clear();
      log.setColor(LogColor::Blue);
      log.add(text::kPortsFileError + error + text::kPortsFileErrorEnd);
    }
    return;
  }
  if (report == Report::Quiet) {
    portMenu_->clear();
    fillFromFile(&error);
    return;
  }
  log.clear();
  log.add(text::kPortListUnavailable);
  log.add(text::kPortListFromFile);
  portMenu_->clear();
  if (fillFromFile(&error)) {
    log.add(text::kOkLatin);
  } else {
    log.setColor(LogColor::Blue);
    log.add(text::kPortsFileError + error + text::kPortsFileErrorEnd);
  }
}

void ConnectionMenus::BuildPortMenuFromListOnly() {
  QStringList names;
  if (!form_.ports().list(&names)) {
    // The port keeps its name and the menu stays empty until the menu bar is pressed.
    form_.errorBox().showError(text::kNoPortListInRegistry);
    return;
  }
  portMenu_->clear();
  if (!names.isEmpty()) fillFromList(names);
}

void ConnectionMenus::My(QAction* sender) { portMenu_->My(sender); }

// ----------------------------------------------------------- line speeds

void ConnectionMenus::setPcSpeed(int index) { form_.link().selectPcSpeed(static_cast<uint8_t>(index)); }

void ConnectionMenus::TeSComboBox1Change() {
  const auto code = static_cast<uint16_t>(TeSComboBox1->currentIndex() + 1);
  form_.link().command([this] { TeSComboBox1Change(); }, Request::write(reg::kLineSpeed, code, rkBaudWrite, true),
                       ModbusLink::kNotDuringSearch, text::kLineSpeedHint.trimmed());
}

// ----------------------------------------------------------- address

void ConnectionMenus::BUTT_B1Click() {
  if (!form_.link().enter([this] { BUTT_B1Click(); }, ModbusLink::kNotDuringSearch, clickName(BUTT_B1))) return;
  form_.state().DeviceAddress = static_cast<uint8_t>(TeSpinEdit1->value()); // the write goes where the box points
  const auto address = static_cast<uint16_t>(TeSpinEdit2->value() & 0xFF);
  form_.link().send(Request::write(reg::kSlaveAddress, address, rkAddressWrite, true));
}

void ConnectionMenus::TeSpinEdit1Change() {
  LinkState& s = form_.state();
  s.DeviceAddress = static_cast<uint8_t>(TeSpinEdit1->value());
  StatusPanels& panels = form_.panels();
  panels.setPanel(2, text::kDeviceLatinA + FormatZeroPadded(s.DeviceAddress, 3) + QLatin1Char(';'));
  panels.setPanel(2, panels.panel(2) + text::kBaudField + text::speedText(s.BaudCode) + QLatin1Char(';'));
  TeLabel5->setText(text::kAddressLabelPrefix + FormatZeroPadded(s.DeviceAddress, 3));
}

// ----------------------------------------------------------- search

void ConnectionMenus::setSearchDelay(int index) {
  for (int i = 0; i < form_.DelayItems.size(); ++i) form_.DelayItems[i]->setChecked(i == index);
  form_.state().SearchReplyWait = static_cast<uint16_t>(100 + 50 * index);
}

void ConnectionMenus::CustomItem5Click() {
  if (form_.state().LinkMode == lmSearch)
    stopSearch();
  else
    startSearch();
}

void ConnectionMenus::startSearch() {
  // The first probe goes once a reply still awaited has been handled.
  if (!form_.link().enter([this] { startSearch(); }, ModbusLink::kNoTest,
                          text::kMenuSearch + QStringLiteral(" > ") + text::kSearchStartCaption))
    return;
  // The firmware transfer may have left the bar with its own range.
  form_.TeProgressBar1->setRange(1, 247);
  form_.TeProgressBar1->reset(); // empty: below the first address
  form_.TeProgressBar1->show();
  form_.CustomItem5->setText(text::kSearchStopCaption);
  form_.statusTab->BUTT_A1->setText(text::kRequestButton);
  form_.link().startSearch();
}

void ConnectionMenus::stopSearch() {
  LinkState& s = form_.state();
  form_.link().endSearch(SearchEnd::Stopped);
  // A stop before the first probe leaves address 0, the broadcast address,
  // which the box cannot show; the link must use what the box shows.
  if (s.DeviceAddress != TeSpinEdit1->value()) TeSpinEdit1Change();
}

uint8_t ConnectionMenus::DecodeSearchHit() {
  LinkState& s = form_.state();
  const uint16_t type = s.replyRegister(0);
  // Only a reply from the probed address reaches here: a late answer to an
  // earlier probe has been refused as not answering this one.
  if (reg::isKnownDeviceType(type)) {
    form_.log().add(text::kFoundDevice[type - reg::kType0001] + FormatZeroPadded(s.DeviceAddress, 3));
    form_.link().endSearch(SearchEnd::Found);
  }
  return rkSearchProbe;
}

} // namespace tavir
