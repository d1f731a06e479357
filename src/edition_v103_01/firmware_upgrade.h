// The "Upgrade" menu of edition V1.03-01 and the firmware transfer through
// the panel's boot loader: its own log in place of the exchange log while it
// runs, and its own handling of failed exchanges (retries, then an abort).
#pragma once
#include "window/main_window.h"

class QAction;
class QMenu;
class QPlainTextEdit;

namespace tavir {

class FirmwareUpgrade : public WindowModule {
public:
  explicit FirmwareUpgrade(TForm1& form);

  // A boot-loader frame went unanswered or came back spoilt: counted, and
  // the sixth in a row aborts the transfer.
  void ReportTransferError();

  QMenu* CustomItem2 = nullptr; // Upgrade
  QAction* CustomItem13 = nullptr;
  QPlainTextEdit* TeMemo2 = nullptr;

private:
  TForm1& form_;
};

} // namespace tavir
