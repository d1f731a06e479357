/*
 * Adds the Upgrade menu, asks for an image file when its item is chosen, loads and checks the
 * file, and starts the boot-loader transfer with it. As the transfer's event listener, it swaps a
 * second log memo in for the exchange log. It also drives the progress bar and disables the tabs
 * and two menus until the transfer reports its end.
 */
#include "edition_v103_01/firmware_upgrade.h"

#include "common/texts.h"
#include "window/control_names.h"

#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>

namespace tavir {

namespace {
QPlainTextEdit* makeUpgradeLog(TForm1& form) {
  QPlainTextEdit* memo = TForm1::makeLogMemo(form.TeGroupBox1, name::kUpgradeLog);
  memo->hide(); // shown in the log's place only while firmware goes out
  memo->stackUnder(form.TeMemo1);
  return memo;
}
} // namespace

// Members start in declaration order. So TeMemo2 exists before upgradeLog_ writes into it, and
// transfer_, which hooks itself into the link, is built last.
FirmwareUpgrade::FirmwareUpgrade(TForm1& form, OpenFileDialog& openDialog)
    : TeMemo2(makeUpgradeLog(form)), form_(form), OpenDialog(openDialog),
      upgradeLog_(std::make_unique<MemoLog>(TeMemo2)),
      transfer_(form.link(), form.timers(), form.log(), form.panels(), *this) {
  CustomItem2 = form.TeMenuBar1->addMenu(text::kMenuUpgrade);
  CustomItem2->setObjectName(name::kUpgradeMenu);
  CustomItem13 = CustomItem2->addAction(text::kMenuUpgradeFirmware);
  CustomItem13->setObjectName(QStringLiteral("CustomItem13"));
  CustomItem2->addSeparator();
  // TeMemo2 is the connection's context, so the handler goes with that memo.
  QObject::connect(CustomItem13, &QAction::triggered, TeMemo2, [this] { CustomItem13Click(); });
}

void FirmwareUpgrade::CustomItem13Click() {
  // Any running sequence, a transfer included, leaves the item doing nothing.
  if (form_.state().LinkMode != lmIdle) return;
  // The dialog opens once a reply still awaited has been handled: the
  // transfer takes the line at once. A resend keeps the step pause the
  // transfer found, which the gate would otherwise set for a command.
  Timer& steps = form_.link().Timer_Programm();
  const int pause = steps.interval();
  if (!form_.link().enter([this] { CustomItem13Click(); }, ModbusLink::kNoTest)) return;
  steps.setInterval(pause);
  const std::optional<QString> path =
      OpenDialog.execute({text::kUpgradeDialogTitle, text::kUpgradeDialogFileName, text::kUpgradeDialogFilter, 1,
                          QCoreApplication::applicationDirPath()});
  // A cancelled dialog changes nothing.
  if (!path) return;

  auto image = std::make_unique<FirmwareImage>();
  const ImageLoadResult loaded = LoadFirmwareImage(*path, *image);
  ExchangeLog& log = form_.log();
  switch (loaded.outcome) {
  case ImageLoad::CannotRead:
    log.clear();
    log.setColor(LogColor::Blue);
    log.add(text::kUpgradeFileError + loaded.error + text::kUpgradeFileErrorEnd);
    TeMemo2->hide();
    return;
  case ImageLoad::WrongSize:
  case ImageLoad::Damaged:
    log.clear();
    log.setColor(LogColor::Blue);
    log.add(text::kUpgradeDownload);
    log.add(loaded.outcome == ImageLoad::Damaged ? text::kUpgradeDamagedFile : text::kUpgradeBadFileSize);
    return;
  case ImageLoad::Loaded:
    // The transfer owns the image from here until its next start.
    transfer_.start(std::move(image));
    return;
  }
}

void FirmwareUpgrade::setControlsEnabled(bool on) {
  form_.TePageControl1->setEnabled(on);
  CustomItem2->menuAction()->setEnabled(on);
  form_.CustomItem4->menuAction()->setEnabled(on);
}

void FirmwareUpgrade::transferStarted(int lastStep) {
  form_.TeProgressBar1->setRange(0, lastStep);
  // lastStep is the transfer's step count less one: an image with 10 EEPROM pages runs steps 0 to
  // 131.
  form_.TeProgressBar1->setValue(1);
  form_.TeProgressBar1->show();
  setControlsEnabled(false);
  form_.TeMemo1->hide();
  upgradeLog_->setColor(LogColor::Blue);
  upgradeLog_->clear();
  upgradeLog_->add(text::kUpgradeDownload);
  TeMemo2->show();
}

void FirmwareUpgrade::transferProgress(int step) { form_.TeProgressBar1->setValue(step); }

// Every ending, completed or not, gives the window back the same way.
void FirmwareUpgrade::transferEnded(TransferEnd) {
  form_.TeProgressBar1->hide();
  form_.TeMemo1->show();
  TeMemo2->hide();
  setControlsEnabled(true);
}

} // namespace tavir
