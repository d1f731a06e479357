// The "Upgrade" menu of edition V1.03-01: "Upgrade Firmware" asks for the
// image file, reads it and hands it to the boot-loader transfer. While the
// transfer runs its own log stands in the exchange log's place, a progress
// bar counts the frames, and the tabs and the "Upgrade" and "Search" menus
// are out of reach; "Connection" stays usable.
#pragma once
#include "edition_v103_01/bootloader_transfer.h"
#include "platform/open_file_dialog.h"
#include "window/main_window.h"
#include "window/widget_views.h"

class QAction;
class QMenu;
class QPlainTextEdit;

namespace tavir {

class FirmwareUpgrade : public WindowModule, private TransferEvents {
public:
  FirmwareUpgrade(TForm1& form, OpenFileDialog& openDialog);

  void CustomItem13Click();


  QMenu* CustomItem2 = nullptr; // Upgrade
  QAction* CustomItem13 = nullptr;
  QPlainTextEdit* TeMemo2 = nullptr;

private:
  void transferStarted(int lastStep) override;
  void transferProgress(int step) override;
  void transferEnded(TransferEnd how) override;
  void setControlsEnabled(bool on);

  TForm1& form_;
  OpenFileDialog& OpenDialog;
  std::unique_ptr<MemoLog> upgradeLog_;
  BootloaderTransfer transfer_;
};

} // namespace tavir
