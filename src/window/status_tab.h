// The "СТАТУС" page: the status request with cyclic polling, the panel's
// operating commands, and the two grids the status block is shown in.
#pragma once
#include "window/status_decoder.h"

#include <QString>
#include <cstdint>

class QTableWidget;
class QGroupBox;
class QPushButton;
class QCheckBox;

namespace tavir {

class TForm1;

// One register write per button.
struct StatusCommand {
  const char* name;
  uint16_t reg;
  uint16_t value;
};
extern const StatusCommand kStatusCommands[15];

class StatusTab : public StatusGrids {
public:
  explicit StatusTab(TForm1& form);
  ~StatusTab() override;

  void writeGridTitles();
  void setValue(Grid grid, int row, const QString& text) override;

  void BUTT_A1Click();
  void CB_X0Click();
  void BUTT_A6Click(); // sound reset; also behind TeButton2 and TeButton3
  void commandClick(int index);

  QGroupBox* TeGroupBox4 = nullptr;
  QCheckBox* CB_X0 = nullptr;
  QCheckBox* DelayCBox = nullptr;
  QPushButton* BUTT_A1 = nullptr;
  QTableWidget* StatusGrid_A = nullptr;
  QTableWidget* StatusGrid_B = nullptr;

private:
  void buildGroup();
  void buildGrids();

  TForm1& form_;
  QPushButton* commandButtons_[15] = {};
};

} // namespace tavir
