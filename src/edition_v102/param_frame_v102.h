// The parameter editor of edition V.1.02, the frame Frame21 on
// "ПРОГРАММИРОВАНИЕ": every register of 28..62 as a group of radio options
// or a check box in four loop columns and three boxes on the right, the
// loop-type labels, and the button that reads the block. A click writes its
// register at once; a block read shows the panel's values. Clicks are not
// written while a block read is on its way (ParamsLoading) or any other reply
// is, and nothing the frame sets by itself is ever taken for a click.
#pragma once
#include "edition_v102/link_v102.h"
#include "link/link_state.h"
#include "link/link_views.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAbstractButton;
class QGroupBox;
class QLabel;
class QPushButton;

namespace tavir::v102 {

namespace frame2 {
struct Group;
struct Row;
}

class TFrame2 : public QWidget {
  Q_OBJECT
public:
  TFrame2(QWidget* parent, LinkV102& link, ExchangeLog& log);
  ~TFrame2() override;

  // The controls whose clicks the window binds: the button, the check boxes
  // and the radio options, by name.
  QStringList clickable() const;
  // Runs entry on a control's click: a radio option's when it becomes
  // checked, a check box's whenever it changes, the button's when pressed.
  void onClick(const QString& control, std::function<void()> entry, QObject* context);
  // The frame's own handler of a control's click, "TeRadioButton1Click" ..
  // "TeRadioButton78Click", "TeCheckBox1Click" .. "TeCheckBox9Click",
  // "TeButton1Click".
  const std::function<void()>& handler(const QString& name) const { return handlers_.at(name); }

  void TeButton1Click(); // "ЗАПРОС ПАРАМЕТРОВ": once the line is free
  // Reads registers 28..62 now; clicks wait until the block has been shown.
  void ReadParameterBlock();

  // The reply to the read of register 12: bit n - 1 of its low byte makes
  // loop n a security loop. False when the reply holds no single register.
  bool DecodeLoopTypes(const ReplyView& reply);
  // The reply to a block read, every register by its row's rule in register
  // order; then clicks are written again. False when the reply is not the
  // whole block: the controls and ParamsLoading stay as they are.
  bool DecodeParameterBlock(const ReplyView& reply);

  QGroupBox* TeGroupBox2 = nullptr; // the loops
  QGroupBox* TeGroupBox3 = nullptr; // "СНЯТО С ОХРАНЫ" indication
  QGroupBox* TeGroupBox4 = nullptr; // "ПЦН-НОРМА"
  QGroupBox* TeGroupBox5 = nullptr; // "ОПОВЕЩЕНИЕ"
  QPushButton* TeButton1 = nullptr;
  QList<QLabel*> LoopTypes;         // TeLabel57 .. TeLabel60, loops 1..4

private:
  struct Register;
  struct Control;

  void buildRow(const frame2::Row& row, const frame2::Group& group, QGroupBox* box);
  void optionClick(Control& c);
  void show(Register& r, uint8_t value);
  void keep(Register& r);
  void putBack(Register& r);

  LinkV102& link_;
  ExchangeLog& log_;
  std::vector<std::unique_ptr<Register>> registers_;
  std::map<uint16_t, Register*> byRegister_;
  std::vector<std::unique_ptr<Control>> controls_;
  std::map<QString, Control*> byName_;
  std::map<QString, std::function<void()>> handlers_;
  // Set while the frame changes its own controls (a block shown, a click
  // put back), so the clicks those changes raise write nothing.
  bool settingControls_ = false;
};

} // namespace tavir::v102
