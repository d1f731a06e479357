// A firmware upgrade as on the bench: the program with its real serial code
// and timers, the panel's boot loader on a pseudo-terminal, a full image file.
#include "edition_v103_01/firmware_upgrade.h"
#include "pty_panel.h"
#include "test_firmware_file.h"
#include "test_real_line.h"

#include <QAction>
#include <gtest/gtest.h>

using namespace tavir;
using namespace tavir::test;

TEST(UpgradeEndToEnd, AFullImageReachesTheBootLoaderByteForByte) {
  SimPanel sim;
  sim.inBootloader = true;
  sim.bootloader.silentFrames = {130}; // one EEPROM page lost on the way: waited out and sent again
  PtyPanel pty(sim);
  QString error;
  ASSERT_TRUE(pty.open(&error)) << error.toStdString();
  FirmwareFile file(FirmwareFile::kMinSize + 2048);
  RealLineWindow w(pty.slavePath());
  w.openDialog.answer = file.path;

  w.form.findChild<QAction*>("CustomItem13")->trigger();
  ASSERT_TRUE(w.waitFor([&] { return w.form.state().LinkMode == lmIdle; }, 120000)) << sim.bootloader.framesHeard;
  EXPECT_EQ(w.log(), QStringList({"   : firmware upgrade...", "   : OK."}));
  EXPECT_TRUE(sim.bootloader.complete);
  EXPECT_EQ(sim.bootloader.refused, QStringList());
  EXPECT_EQ(sim.bootloader.framesHeard, 251);
  EXPECT_EQ(sim.bootloader.flash, file.flash());
  EXPECT_EQ(sim.bootloader.eeprom, file.eepromAsSent());
  EXPECT_EQ(sim.requests, QList<QByteArray>(file.framesAsSent()).mid(0, 131) + file.framesAsSent().mid(130));
  EXPECT_FALSE(w.port.isOpen());
  EXPECT_EQ(w.port.baudRate(), 9600);
}
