// The group "  ПАРАМЕТРЫ ИНТЕРФЕЙСА  " of edition V.1.02: the panel's line
// speed, the current device address and the address write "-->", and what
// the panel's echoes of those two writes change.
#pragma once
#include "link/link_state.h"

#include <QObject>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace tavir::v102 {

class TForm1;

class InterfaceGroup : public QObject {
  Q_OBJECT
public:
  explicit InterfaceGroup(TForm1& form);

  void TeSComboBox1Change(); // writes the picked speed into the panel
  void TeButton1Click();     // writes the new address into the panel at the current one
  void TeSpinEdit1Change();  // makes the box's address the one every request goes to
  void SpeedEcho(const ReplyView& reply);   // the panel runs at the speed it echoes
  void AddressEcho(const ReplyView& reply); // the panel answers at the address it echoes

  QGroupBox* TeGroupBox2 = nullptr;
  QLabel* TeLabel5 = nullptr;
  QComboBox* TeSComboBox1 = nullptr;
  QLabel* TeLabel2 = nullptr;
  QSpinBox* TeSpinEdit1 = nullptr;
  QLabel* TeLabel4 = nullptr;
  QSpinBox* TeSpinEdit2 = nullptr;
  QPushButton* TeButton1 = nullptr;

private:
  TForm1& form_;
  int speedShown_ = 3; // the entry the list shows: picking it again changes nothing
  int speedBefore_ = 3; // the entry it showed before the last pick
};

} // namespace tavir::v102
