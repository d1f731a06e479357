// The connection settings of the running program: the "Connection" menu (the
// COM-port list and the PC line speed), the "Search" menu (the address search
// and its reply wait), and the status page's group "  ПАРАМЕТРЫ ИНТЕРФЕЙСА  "
// with the panel's line speed, the current address and the address write.
// Nothing here is kept between runs.
#pragma once
#include <QObject>
#include <QString>

#include "window/port_menu.h"

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace tavir {

class TForm1;

class ConnectionMenus : public QObject {
  Q_OBJECT
public:
  static constexpr int kPortSlots = PortMenu::kSlots;
  static constexpr int kPortsFileMaxLines = 10;
  // The longest name a port can have: a path as long as the system takes.
  static constexpr std::size_t kPortNameMaxBytes = PATH_MAX;

  explicit ConnectionMenus(TForm1& form);
  ~ConnectionMenus() override;

  // Port list
  // Logged: the log says where the list came from and what went wrong;
  // Quiet: the log is left alone and a file error just ends the rebuild.
  enum class Report { Logged, Quiet };
  void BuildPortMenu(Report report = Report::Logged);
  // The system's list alone; an error box when it cannot be had at all.
  void BuildPortMenuFromListOnly();
  void TeMenuBar1MouseDown();
  void My(QAction* sender);

  // PC line speed
  void BR_1200Click() { setPcSpeed(0); }
  void BR_2400Click() { setPcSpeed(1); }
  void BR_4800Click() { setPcSpeed(2); }
  void BR_9600Click() { setPcSpeed(3); }
  void BR_14400Click() { setPcSpeed(4); }
  void BR_19200Click() { setPcSpeed(5); }
  void BR_38400Click() { setPcSpeed(6); }
  void BR_57600Click() { setPcSpeed(7); }

  // The panel's line speed and address
  void TeSComboBox1Change();
  void BUTT_B1Click();
  void TeSpinEdit1Change();

  // Search
  void CustomItem5Click();
  void CustomItem7Click() { setSearchDelay(0); }
  void CustomItem8Click() { setSearchDelay(1); }
  void CustomItem9Click() { setSearchDelay(2); }
  void CustomItem10Click() { setSearchDelay(3); }
  void CustomItem11Click() { setSearchDelay(4); }
  void CustomItem12Click() { setSearchDelay(5); }
  uint8_t DecodeSearchHit();

  // Where "comports.txt" is looked for: the folder the program was started
  // from, unless a test points elsewhere.
  QString comportsFolder;

private:
  std::unique_ptr<PortMenu> portMenu_;

public:
  // The run-time items of the Port submenu, slot i at position i.
  std::array<QAction*, kPortSlots>& PortMenuItems;

  QGroupBox* TeGroupBox2 = nullptr;
  QLabel* TeLabel4 = nullptr;
  QComboBox* TeSComboBox1 = nullptr;
  QSpinBox* TeSpinEdit1 = nullptr;
  QPushButton* BUTT_B1 = nullptr;
  QLabel* TeLabel5 = nullptr;
  QSpinBox* TeSpinEdit2 = nullptr;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  int speedIndexShown_ = 3; // the entry the list shows, so picking it again changes nothing
  void buildGroup();
  void connectMenus();
  void setPcSpeed(int index);
  void setSearchDelay(int index);
  void startSearch();
  void stopSearch();
  bool fillFromFile(QString* error);
  void fillFromList(const QStringList& names);

  TForm1& form_;
};

} // namespace tavir
