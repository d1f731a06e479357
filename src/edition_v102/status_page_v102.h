// The "СТАТУС" tab of edition V.1.02: the group "  УПРАВЛЕНИЕ  " with the
// status read (once, or "в цикле" every 400 ms after the previous reply), the
// device reset and the diagnostics read, and the two status grids with the
// decoding of the status block and of the diagnostic message.
#pragma once
#include "window/status_decoder.h"

#include <QList>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace tavir::v102 {

class TForm1;

class StatusPage : public StatusGrids {
public:
  explicit StatusPage(TForm1& form);

  void setValue(Grid grid, int row, const QString& text) override;

  void writeGridTitles();

  void TeButton11Click(); // "СТАТУС" / "СТОП"
  void Timer2Timer();     // the next cyclic read
  void TeCheckBox2Click(); // "в цикле"
  void TeButton14Click(); // "СБРОС"
  void TeButton2Click();  // "ДИАГНОСТИКА ERR=0x07"

  QGroupBox* TeGroupBox5 = nullptr;
  QCheckBox* TeCheckBox2 = nullptr;
  QPushButton* TeButton11 = nullptr;
  QPushButton* TeButton14 = nullptr;
  QList<QLabel*> LoopLabels;      // Label4 .. Label7
  QList<QPushButton*> LoopOn;     // loops 1..4: TeButton7, TeButton10, TeButton12, TeButton15
  QList<QPushButton*> LoopOff;    // loops 1..4: TeButton8, TeButton9, TeButton13, TeButton16
  QCheckBox* TeCheckBox1 = nullptr; // "ОТКЛЮЧЕНИЕ  КОДОМ"
  QCheckBox* TeCheckBox3 = nullptr; // "СБРОС"
  QPushButton* TeButton2 = nullptr;
  QTableWidget* TeStringGrid1 = nullptr;
  QTableWidget* TeStringGrid2 = nullptr;

private:
  void buildGroup();
  void fitSwitchRows();
  TForm1& form_;
};

} // namespace tavir::v102
