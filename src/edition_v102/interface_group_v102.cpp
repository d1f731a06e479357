/*
 * Builds the interface group on TeTabSheet1 and wires its speed list, address boxes and address
 * button to panel writes. Both writes pass the link's BeginCommand, which can stop the handler,
 * and go out as function-06 register writes stored under rkBaudWrite or rkAddressWrite. The
 * decoder hands the matching echoes to SpeedEcho and AddressEcho, which update the shared link
 * state, the address label and status panel 2. TeSpinEdit1Change only changes which panel later
 * requests go to; it sends nothing.
 */
#include "edition_v102/interface_group_v102.h"
#include "edition_v102/click_on_v102.h"

#include "common/register_map.h"
#include "common/texts.h"
#include "edition_v102/window_v102.h"
#include "link/frames.h"
#include "window/address_box.h"
#include "window/control_names.h"
#include "window/passing_wheel.h"

#include <QComboBox>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <utility>

namespace tavir::v102 {

namespace {
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& caption, QPoint at) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  label->move(at);
  // At least 120 px wide, wider when the caption needs it; the height stays 16.
  label->resize(std::max(120, label->sizeHint().width()), 16); // room for a three-digit address
  return label;
}
} // namespace

InterfaceGroup::InterfaceGroup(TForm1& form) : form_(form) {
  TeGroupBox2 = new QGroupBox(text::kInterfaceGroup, form_.TeTabSheet1);
  TeGroupBox2->setObjectName(QStringLiteral("TeGroupBox2"));
  TeGroupBox2->setGeometry(8, 344, 719, 81);

  TeLabel5 = makeLabel(TeGroupBox2, QStringLiteral("TeLabel5"), text::kLineSpeedLabelV102, {24, 22});
  TeSComboBox1 = new QComboBox(TeGroupBox2);
  TeSComboBox1->setObjectName(QStringLiteral("TeSComboBox1"));
  TeSComboBox1->addItems(text::kSpeeds.mid(0, TForm1::kSpeeds));
  TeSComboBox1->setCurrentIndex(speedShown_);
  TeSComboBox1->setGeometry(24, 42, 120, 22);
  ignorePassingWheel(TeSComboBox1); // a wheel passing over the list must not change the panel's speed

  TeLabel2 = makeLabel(TeGroupBox2, QStringLiteral("TeLabel2"), text::kAddressLabelPrefixV102 + QStringLiteral("247"),
                       {300, 22});
  TeSpinEdit1 = makeAddressBox(TeGroupBox2, name::kCurrentAddress, {300, 42, 79, 22});
  ignorePassingWheel(TeSpinEdit1); // nor the address requests go to
  TeLabel4 = makeLabel(TeGroupBox2, QStringLiteral("TeLabel4"), text::kAddressTo, {388, 45});
  TeLabel4->resize(TeLabel4->sizeHint());
  TeSpinEdit2 = makeAddressBox(TeGroupBox2, name::kNewAddress, {408, 42, 79, 22});
  ignorePassingWheel(TeSpinEdit2); // nor the address the button beside it writes
  TeButton1 = new QPushButton(text::kNewAddressButton, TeGroupBox2);
  TeButton1->setObjectName(QStringLiteral("TeButton1"));
  TeButton1->setGeometry(498, 42, 100, 22);

  // Only a user's pick writes to the panel; setting the index from code does not.
  connect(TeSComboBox1, &QComboBox::activated, this, [this](int index) {
    if (index == speedShown_) return;
    // Picking entry 5 while 3 shows leaves speedBefore_ = 3 and speedShown_ = 5, so the undo in
    // TeSComboBox1Change can put 3 back.
    speedBefore_ = std::exchange(speedShown_, index);
    TeSComboBox1Change();
  });
  connect(TeButton1, &QPushButton::clicked, this, [this] { TeButton1Click(); });
  connect(TeSpinEdit1, &QSpinBox::valueChanged, this, [this] { TeSpinEdit1Change(); });
  new AddressEnterKey(TeSpinEdit1, [this] { TeSpinEdit1Change(); });
  form_.decoder().add(0x06, rkBaudWrite, ReplyDecoder::kEcho, [this](const ReplyView& r) { SpeedEcho(r); });
  form_.decoder().add(0x06, rkAddressWrite, ReplyDecoder::kEcho, [this](const ReplyView& r) { AddressEcho(r); });
}

void InterfaceGroup::TeSComboBox1Change() {
  // Not written after all, the list goes back to what it showed: picked
  // again, the speed is written then.
  const LinkV102::Click click = clickOn(TeSComboBox1, TeLabel5->text() + QLatin1Char(' ') + TeSComboBox1->currentText(),
                                        [this, before = speedBefore_] {
                                          speedShown_ = before;
                                          TeSComboBox1->setCurrentIndex(before);
                                        });
  // When the line is busy the handler returns here; run again through the lambda, it writes
  // whatever index the list shows then.
  if (form_.link().BeginCommand([this] { TeSComboBox1Change(); }, click)) return;
  // Index 2 is written as 3; SpeedEcho subtracts the 1 again.
  form_.link().SendWriteRegister(reg::kLineSpeed, static_cast<uint16_t>(TeSComboBox1->currentIndex() + 1), rkBaudWrite);
}

void InterfaceGroup::TeButton1Click() {
  const LinkV102::Click click = clickOn(TeButton1, TeLabel2->text() + QLatin1Char(' ') + TeLabel4->text() +
                                                       QLatin1Char(' ') + QString::number(TeSpinEdit2->value()));
  if (form_.link().BeginCommand([this] { TeButton1Click(); }, click)) return;
  // To the address the box shows, whatever was last made current.
  LinkStateV102& s = form_.state();
  // Register kSlaveAddress gets TeSpinEdit2's value through function 06 in a request frame of
  // fixed size.
  BuildRequestFrame(s.TxBuffer.data(), static_cast<uint8_t>(TeSpinEdit1->value()), 0x06, reg::kSlaveAddress,
                    static_cast<uint16_t>(TeSpinEdit2->value()));
  // Sent with a first-byte wait of 0 and stored under rkAddressWrite, the kind AddressEcho is
  // registered for.
  form_.link().SendFrame(s.TxBuffer, kRequestFrameSize, 0, rkAddressWrite);
}

void InterfaceGroup::TeSpinEdit1Change() {
  LinkStateV102& s = form_.state();
  // Set at once, without a request: every later frame built from DeviceAddress goes to this panel.
  s.DeviceAddress = static_cast<uint8_t>(TeSpinEdit1->value());
  const QString address = QString::number(s.DeviceAddress);
  if (s.CyclicPolling == 0) { // while polling, panel 2 counts errors
    StatusPanels& panels = form_.panels();
    panels.setPanel(2, text::kDeviceLatinA + address + QLatin1Char(';'));
    // Panel 2 is built in two steps: the second appends the speed field to the device text the
    // first set.
    panels.setPanel(2, panels.panel(2) + text::kBaudField + text::speedText(s.BaudCode));
  }
  TeLabel2->setText(text::kAddressLabelPrefixV102 + address);
}

} // namespace tavir::v102

namespace tavir::v102 {

namespace {
// In a function-06 echo, bytes 4 and 5 hold the written value, high then low; only the low byte is
// read.
constexpr int kEchoValueLowAt = 5;
}

void InterfaceGroup::SpeedEcho(const ReplyView& reply) {
  // The write was the speed index + 1; an echo of anything else names no
  // speed this edition has, and changes nothing.
  const int code = reply.bytes[kEchoValueLowAt] - 1;
  // An echoed 0 gives code -1 and is dropped, as is any code past the list's last speed.
  if (code < 0 || code >= TForm1::kSpeeds) return;
  LinkStateV102& s = form_.state();
  s.BaudCode = static_cast<uint8_t>(code);
  StatusPanels& panels = form_.panels();
  panels.setPanel(2, text::kDeviceCyrillicA + QString::number(s.DeviceAddress) + QLatin1Char(';'));
  panels.setPanel(2, panels.panel(2) + text::kBaudField + text::speedText(s.BaudCode));
  // BaudCode and panel 2 already show the new speed; the PC's own speed follows only when the user
  // answers yes.
  if (!form_.question().askYesNo(text::kAskChangePcBaud)) return;
  form_.TeMenuBar1->setFocus();
  form_.baudItemClick(s.BaudCode);
}

void InterfaceGroup::AddressEcho(const ReplyView& reply) {
  LinkStateV102& s = form_.state();
  // The echo's low value byte is the address the panel now answers at.
  s.DeviceAddress = reply.bytes[kEchoValueLowAt];
  {
    const QSignalBlocker quiet(TeSpinEdit1); // the steps below are the echo's own
    TeSpinEdit1->setValue(s.DeviceAddress);
  }
  const QString address = QString::number(s.DeviceAddress);
  // The label and panel 2 are updated even while polling, unlike in TeSpinEdit1Change, which skips
  // panel 2 then.
  TeLabel2->setText(text::kAddressLabelPrefixV102 + address);
  StatusPanels& panels = form_.panels();
  panels.setPanel(2, text::kDeviceLatinA + address + QLatin1Char(';'));
  panels.setPanel(2, panels.panel(2) + text::kBaudField + text::speedText(s.BaudCode));
}

} // namespace tavir::v102
