// The firmware transfer's failures: every failed boot-loader exchange is
// counted in status panel 2, and the sixth in a row gives up, puts the
// exchange log back with its advice and the PC port back at its own speed.
#include "edition_v103_01/firmware_upgrade.h"
#include "test_window_rig.h"

#include <QMenu>
#include <QPlainTextEdit>

using namespace tavir;
using namespace tavir::test;

TEST(FirmwareTransferFailures, SixthFailureInARowAborts) {
  WindowRig rig;
  rig.sim.fault = SimPanel::Fault::Silent;
  auto* upgrade = rig.form.module<FirmwareUpgrade>();
  ASSERT_NE(upgrade, nullptr);
  rig.port.setBaudRate(19200); // the boot loader's speed; the menu still shows 9600
  upgrade->TeMemo2->show();
  rig.form.TeMemo1->hide();
  rig.form.state().LinkMode = lmUpgrade;
  for (int i = 1; i <= 6; ++i) {
    rig.form.link().SendReadRegisters(0, 1); // any frame; the boot loader stays silent
    rig.finishExchange();
    if (i <= 5) {
      EXPECT_EQ(rig.statusPanel(2), QString("UPGRADE PROCESS : ОШИБКИ -> 0%1").arg(i));
      EXPECT_EQ(rig.form.state().LinkMode, lmUpgrade);
      EXPECT_TRUE(rig.port.isOpen()); // kept open from frame to frame
    }
  }
  EXPECT_EQ(rig.form.state().LinkMode, lmIdle);
  EXPECT_EQ(rig.port.baudRate(), 9600);
  EXPECT_FALSE(rig.port.isOpen());
  EXPECT_EQ(rig.log(), QStringList({"   : firmware upgrade...", "   : ERROR: Нет ответа от прибора.",
                                    "   : ? -> Перезапустить прибор в режиме загрузчика;",
                                    "   :   -> Проверить настройки COM порта;"}));
  EXPECT_FALSE(rig.form.TeMemo1->isHidden());
  EXPECT_TRUE(upgrade->TeMemo2->isHidden());
  EXPECT_TRUE(upgrade->CustomItem2->menuAction()->isEnabled());
  rig.advance(3000);
  EXPECT_EQ(rig.port.written.size(), 6); // nothing is sent again
}
