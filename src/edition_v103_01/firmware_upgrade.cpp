#include "edition_v103_01/firmware_upgrade.h"

#include "common/format.h"
#include "common/texts.h"
#include "window/control_names.h"

#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>

namespace tavir {

FirmwareUpgrade::FirmwareUpgrade(TForm1& form) : form_(form) {
  CustomItem2 = form.TeMenuBar1->addMenu(text::kMenuUpgrade);
  CustomItem2->setObjectName(name::kUpgradeMenu);
  CustomItem13 = CustomItem2->addAction(text::kMenuUpgradeFirmware);
  CustomItem13->setObjectName(QStringLiteral("CustomItem13"));
  CustomItem2->addSeparator();

  TeMemo2 = TForm1::makeLogMemo(form.TeGroupBox1, name::kUpgradeLog);
  TeMemo2->hide(); // shown in the log's place only while firmware goes out
  TeMemo2->stackUnder(form.TeMemo1);

  form.link().setFailureHandler(lmUpgrade, [this](Failure) { ReportTransferError(); });
}

void FirmwareUpgrade::ReportTransferError() {
  LinkState& s = form_.state();
  ++s.UpgradeErrorCount;
  form_.panels().setPanel(2, text::kUpgradeErrors + FormatZeroPadded(s.UpgradeErrorCount, 2));
  if (s.UpgradeErrorCount <= 5) return; // the step machine sends the frame again
  form_.link().RestorePortBaud();
  form_.TeProgressBar1->hide();
  ExchangeLog& log = form_.log();
  log.setColor(LogColor::Blue);
  log.clear();
  log.add(text::kUpgradeHeader);
  log.add(text::kUpgradeNoAnswer);
  log.add(text::kUpgradeRestartHint);
  log.add(text::kUpgradePortHint);
  form_.TeMemo1->show();
  TeMemo2->hide();
  form_.TePageControl1->setEnabled(true);
  CustomItem2->menuAction()->setEnabled(true);
  form_.CustomItem4->menuAction()->setEnabled(true);
  s.LinkMode = lmIdle;
  form_.ComPort1().close();
}

} // namespace tavir
