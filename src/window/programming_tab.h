// The "ПРОГРАММИРОВАНИЕ" page: shows the panel's configuration as read in one
// 69-register block and writes each option the moment it is clicked. The
// controls are the program's only copy of the configuration; the page is
// built from the tables of programming_layout.h, and every option control
// runs the same handler with its own register and value.
#pragma once
#include "window/option_clicks.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QObject;
class QPushButton;

namespace tavir {

class TForm1;
namespace prog {
struct OptionRow;
struct Variant;
}

class ProgrammingTab {
public:
  ProgrammingTab(TForm1& form, const prog::Variant& variant);
  ~ProgrammingTab();

  void TeTabSheet2Show();
  void BUTT_A2Click();
  void BUTT_A3Click();
  // The reply decoder for rkParameters: 3 after a good block, rkFailed after
  // its log line.
  uint8_t DecodeParameterBlock();

  // The click handler of an option control by its name, "RB_A0Click" or
  // "CB_A1Click"; the control's own signal runs the same entry.
  const std::function<void()>& handler(const QString& name) const { return handlers_.at(name); }

  QPushButton* TeButton2 = nullptr;
  QPushButton* BUTT_A2 = nullptr;
  QPushButton* BUTT_A3 = nullptr;

private:
  struct Register;
  struct OptionControl;

  void buildPage();
  void buildRow(const prog::OptionRow& row, QGroupBox* box);
  void readParameterBlock(std::function<void()> self, const QString& what);
  void optionClick(OptionControl& c, bool fromControl);
  void dropClick(OptionControl& c, bool fromControl);
  // What the clicked control showed before the click, put back as the page's own change.
  OptionClicks::Before shownBefore(const OptionControl& c);
  // The click waits for the write of the sequence just started: its target
  // register and value, in one of the sequence's modes before the write.
  void waitForWrite(const OptionClicks::Before& before, std::vector<uint8_t> modesBeforeWrite);
  // The step that writes the target carries the waiting click to the line.
  void carryToTheLine(uint8_t writeStep);
  void show(Register& r, uint16_t value);
  void checkOption(Register& r, QAbstractButton* button);

  TForm1& form_;
  const prog::Variant& variant_;
  // Receiver of the controls' signals: the connections end with the tab,
  // even though the widgets live on with the window a little longer.
  std::unique_ptr<QObject> context_;
  std::vector<std::unique_ptr<Register>> registers_;
  std::map<uint16_t, Register*> byRegister_;
  std::vector<std::unique_ptr<OptionControl>> controls_;
  std::map<QString, std::function<void()>> handlers_;
  std::vector<QLabel*> loopTypes_;
  std::unique_ptr<OptionClicks> clicks_;
  int sequenceClick_ = 0; // the click the page's latest sequence carries until its write
  // Set while the page changes its own controls (decoding, putting back a
  // dropped click), so the events those changes raise are not taken for a user's.
  bool settingFromCode_ = false;
};

} // namespace tavir
