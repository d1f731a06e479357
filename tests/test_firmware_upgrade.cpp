// "Upgrade" > "Upgrade Firmware" as the technician uses it: the open dialog,
// the image file, and the transfer to a simulated boot loader on the virtual
// clock, with the boot loader dropping or spoiling chosen frames and the port
// failing, checked by the frames on the wire, what the boot loader received,
// the logs, the status panels and the state of the controls.
#include "edition_v103_01/firmware_upgrade.h"
#include "test_firmware_file.h"
#include "test_window_rig.h"

#include <QCoreApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace tavir;
using namespace tavir::test;

namespace {

const QString kDownload = QStringLiteral("   : download firmware...");
const QString kHeader = QStringLiteral("   : firmware upgrade...");
const QString kBadSize = QStringLiteral("   : ОШИБКА: НЕВЕРНЫЙ РАЗМЕР ФАЙЛА.");
const QString kDamaged = QStringLiteral("   : ОШИБКА: ФАЙЛ ПОВРЕЖДЕН (НЕВЕРНАЯ CRC).");
const QStringList kStartLog = {QStringLiteral("TX :"), QStringLiteral("RX :")};
const int kFull = FirmwareFile::kMinSize + 2048;

// The window with the panel restarted into its boot loader; every frame's
// moment of writing also records what the progress bar and status panel 2
// showed then.
struct UpgradeRig : WindowRig {
  UpgradeRig() {
    sim.inBootloader = true;
    auto toPanel = port.onWritten;
    port.onWritten = [this, toPanel](const QByteArray& frame) {
      barAtWrite << form.TeProgressBar1->value();
      panelAtWrite << statusPanel(2);
      if (beforePanelHears) beforePanelHears(frame);
      toPanel(frame);
    };
  }
  FirmwareUpgrade& upgrade() { return *form.module<FirmwareUpgrade>(); }
  void start(const FirmwareFile& file) {
    openDialog.answer = file.path;
    click("CustomItem13");
  }
  void runToEnd() { advanceUntil([this] { return form.state().LinkMode == lmIdle; }, 1'000'000); }
  QStringList upgradeLog() { return MemoLog(upgrade().TeMemo2).lines(); }
  bool menuEnabled(const char* name) { return find<QMenu>(name)->menuAction()->isEnabled(); }
  bool transferLooksIdle() {
    return !form.TeMemo1->isHidden() && upgrade().TeMemo2->isHidden() && form.TeProgressBar1->isHidden() &&
           form.TePageControl1->isEnabled() && menuEnabled("CustomItem2") && menuEnabled("CustomItem4") &&
           form.state().LinkMode == lmIdle;
  }

  std::function<void(const QByteArray&)> beforePanelHears;
  QList<int> barAtWrite;
  QList<QString> panelAtWrite;
};

// What every end of a transfer leaves: the window as before it, the port
// closed and back at the speed the BaudRate menu shows.
void expectTransferLeft(UpgradeRig& rig, int pcSpeed = 9600) {
  EXPECT_TRUE(rig.transferLooksIdle());
  EXPECT_FALSE(rig.port.isOpen());
  EXPECT_EQ(rig.port.baudRate(), pcSpeed);
  EXPECT_EQ(rig.form.log().color(), LogColor::Blue);
}

} // namespace

TEST(FirmwareUpgradeDialog, AsksForTheImageInTheProgramsFolder) {
  UpgradeRig rig;
  rig.click("CustomItem13"); // and cancels
  ASSERT_EQ(rig.openDialog.asked.size(), 1);
  const OpenFileRequest& asked = rig.openDialog.asked[0];
  EXPECT_EQ(asked.title, "    OPEN");
  EXPECT_EQ(asked.fileName, " -> ВЫБЕРИТЕ ФАЙЛ С ПРОШИВКОЙ...");
  EXPECT_EQ(asked.filter, "hex файлы|*.hex");
  EXPECT_EQ(asked.filterIndex, 1);
  EXPECT_EQ(asked.initialDir, QCoreApplication::applicationDirPath());
  rig.advance(3000);
  EXPECT_TRUE(rig.port.written.isEmpty());
  EXPECT_EQ(rig.log(), kStartLog);
  EXPECT_TRUE(rig.transferLooksIdle());
  EXPECT_EQ(rig.port.baudRate(), 9600);
}

TEST(FirmwareUpgradeDialog, IsNotOpenedWhileASequenceRuns) {
  UpgradeRig rig;
  rig.sim.inBootloader = false;
  rig.click("CB_X0");
  rig.click("BUTT_A1"); // cyclic status polling
  rig.advance(30);
  rig.click("CustomItem13");
  EXPECT_TRUE(rig.openDialog.asked.isEmpty());
  rig.advance(2000);
  EXPECT_EQ(rig.form.state().LinkMode, lmCyclicStatus);
  EXPECT_GE(rig.sim.requests.size(), 3) << "polling goes on";
}

TEST(FirmwareUpgradeTransfer, WholeImageReachesTheBootLoader) {
  struct Case {
    const char* what;
    int size;
    int frames;
    QList<int> eepromPages; // as the boot loader takes them
  } cases[] = {
      {"flash only", FirmwareFile::kMinSize, 122, {127}},
      {"33 EEPROM bytes: page 2 holds one of them", FirmwareFile::kMinSize + 33, 125, {0, 1, 2, 127}},
      {"full EEPROM: page 127 twice", kFull, 250, {}},
  };
  for (int p = 0; p < 128; ++p) cases[2].eepromPages << p;
  cases[2].eepromPages << 127;

  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UpgradeRig rig;
    FirmwareFile file(c.size);
    rig.start(file);
    rig.runToEnd();

    const QList<QByteArray> frames = file.framesAsSent();
    ASSERT_EQ(frames.size(), c.frames);
    ASSERT_EQ(rig.port.written.size(), c.frames);
    for (int i = 0; i < c.frames; ++i) ASSERT_EQ(hex(rig.port.written[i]), hex(frames[i])) << "frame " << i;
    EXPECT_EQ(hex(rig.port.written.last()), "00 00 00 00 00 00 00 1B");
    for (int baud : rig.port.writtenAtBaud) ASSERT_EQ(baud, 19200);

    EXPECT_TRUE(rig.sim.bootloader.complete);
    EXPECT_EQ(rig.sim.bootloader.refused, QStringList());
    EXPECT_EQ(rig.sim.bootloader.flash, file.flash());
    EXPECT_EQ(rig.sim.bootloader.eeprom, file.eepromAsSent());
    EXPECT_EQ(rig.sim.bootloader.eepromPagesTaken, c.eepromPages);

    // The bar counts the frames: 1 for the first, then the step of each.
    EXPECT_EQ(rig.form.TeProgressBar1->minimum(), 0);
    EXPECT_EQ(rig.form.TeProgressBar1->maximum(), c.frames - 1);
    QList<int> steps = {1};
    for (int s = 1; s < c.frames; ++s) steps << s;
    EXPECT_EQ(rig.barAtWrite, steps);

    EXPECT_EQ(rig.log(), QStringList({kHeader, "   : OK."}));
    EXPECT_EQ(rig.statusPanel(2), "DEVICE : А = 247; Baud = 9600"); // Cyrillic А
    EXPECT_EQ(rig.statusPanel(1), "BaudRate = 9600");
    expectTransferLeft(rig);
  }
}

TEST(FirmwareUpgradeTransfer, ShowsItsOwnLogAndLocksTabsAndMenus) {
  UpgradeRig rig;
  FirmwareFile file(FirmwareFile::kMinSize + 33);
  rig.start(file);

  EXPECT_EQ(rig.upgradeLog(), QStringList({kDownload}));
  EXPECT_EQ(rig.upgrade().TeMemo2->palette().color(QPalette::Text), QColor(Qt::blue));
  EXPECT_FALSE(rig.upgrade().TeMemo2->isHidden());
  EXPECT_TRUE(rig.form.TeMemo1->isHidden());
  EXPECT_FALSE(rig.form.TePageControl1->isEnabled());
  EXPECT_FALSE(rig.menuEnabled("CustomItem2"));
  EXPECT_FALSE(rig.menuEnabled("CustomItem4"));
  EXPECT_TRUE(rig.menuEnabled("CustomItem1")) << "Connection stays usable";
  EXPECT_FALSE(rig.form.TeProgressBar1->isHidden());
  EXPECT_EQ(rig.form.TeProgressBar1->maximum(), 124);
  EXPECT_EQ(rig.form.TeProgressBar1->value(), 1);
  // The port runs at the boot loader's speed; the menu still shows the PC's own.
  EXPECT_TRUE(rig.port.isOpen());
  EXPECT_EQ(rig.port.baudRate(), 19200);
  EXPECT_EQ(rig.statusPanel(1), "BaudRate = 9600");
  EXPECT_TRUE(rig.find<QAction>("BR_9600")->isChecked());

  rig.advanceUntil([&] { return rig.port.written.size() == 60; });
  EXPECT_TRUE(rig.port.isOpen()) << "kept open from frame to frame";
  EXPECT_EQ(rig.port.openCount, 1);
  EXPECT_EQ(rig.log(), kStartLog) << "the frames are not logged";
  rig.runToEnd();
  EXPECT_EQ(rig.port.openCount, 1);
}

TEST(FirmwareUpgradeFile, WrongSizedFilesAreRefused) {
  struct Case {
    const char* what;
    qsizetype size;
  } cases[] = {
      {"one byte short of the CRC", FirmwareFile::kMinSize - 1},
      {"empty", 0},
      {"one EEPROM byte more than the panel holds", kFull + 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UpgradeRig rig;
    FirmwareFile file(c.size);
    rig.start(file);
    rig.advance(3000);
    EXPECT_EQ(rig.log(), QStringList({kDownload, kBadSize}));
    EXPECT_EQ(rig.form.log().color(), LogColor::Blue);
    EXPECT_EQ(rig.port.openCount, 0);
    EXPECT_EQ(rig.port.baudRate(), 9600);
    EXPECT_TRUE(rig.transferLooksIdle());
  }
}

TEST(FirmwareUpgradeFile, UnreadableFileIsReportedWithTheSystemsMessage) {
  QTemporaryDir folder;
  struct Case {
    const char* what;
    QString answer;
    QString message;
  } cases[] = {
      {"the preset text accepted as the name", QStringLiteral(" -> ВЫБЕРИТЕ ФАЙЛ С ПРОШИВКОЙ..."),
       QString::fromLocal8Bit(std::strerror(ENOENT))},
      {"a name in a folder that is not there", folder.path() + "/gone/firmware.hex",
       QString::fromLocal8Bit(std::strerror(ENOENT))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UpgradeRig rig;
    rig.openDialog.answer = c.answer;
    rig.click("CustomItem13");
    rig.advance(3000);
    EXPECT_EQ(rig.log(), QStringList({"   : ERROR - " + c.message + "."}));
    EXPECT_EQ(rig.port.openCount, 0);
    EXPECT_EQ(rig.port.baudRate(), 9600);
    EXPECT_EQ(rig.statusPanel(2), "DEVICE : A = 247; Baud = 9600");
    EXPECT_TRUE(rig.transferLooksIdle());
  }
}

TEST(FirmwareUpgradeFile, AnImageThatDoesNotMatchItsCrcIsNeverSent) {
  struct Case {
    const char* what;
    qsizetype at;
    QByteArray with;
  } cases[] = {
      {"one flash byte changed", 12345, QByteArray(1, '\x5A')},
      {"cut and padded out with erased memory", 61440 - 700, QByteArray(700, '\xFF')},
      {"the CRC's high byte changed", 61441, QByteArray(1, '\x00')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UpgradeRig rig;
    FirmwareFile file(FirmwareFile::kMinSize + 33);
    ASSERT_NE(file.bytes.mid(c.at, c.with.size()), c.with);
    file.spoil(c.at, c.with);
    rig.start(file);
    rig.advance(3000);
    EXPECT_EQ(rig.log(), QStringList({kDownload, kDamaged}));
    EXPECT_EQ(rig.form.log().color(), LogColor::Blue);
    EXPECT_TRUE(rig.port.written.isEmpty());
    EXPECT_EQ(rig.port.openCount, 0);
    EXPECT_EQ(rig.port.baudRate(), 9600);
    EXPECT_EQ(rig.statusPanel(2), "DEVICE : A = 247; Baud = 9600");
    EXPECT_TRUE(rig.transferLooksIdle());
  }
}

TEST(FirmwareUpgradeFile, OnlyARegularFileIsReadAndNoFurtherThanTheLargestImage) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString fifo = folder.filePath("fifo.hex");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString linkToDevice = folder.filePath("zero.hex");
  ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(linkToDevice).constData()), 0);
  const QString huge = folder.filePath("huge.hex"); // 1 GiB, sparse: reading it whole would show
  {
    QFile f(huge);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(qint64(1) << 30));
  }
  const QStringList notRegular = {"   : ERROR - not a regular file."};
  struct Case {
    const char* what;
    QString path;
    QStringList log;
  } cases[] = {
      {"a FIFO nobody writes", fifo, notRegular},
      {"a device without end", QStringLiteral("/dev/zero"), notRegular},
      {"a link to a device", linkToDevice, notRegular},
      {"a folder", folder.path(), notRegular},
      {"far more than the largest image", huge, {kDownload, kBadSize}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UpgradeRig rig;
    rig.openDialog.answer = c.path;
    rig.click("CustomItem13");
    rig.advance(3000);
    EXPECT_EQ(rig.log(), c.log);
    EXPECT_TRUE(rig.port.written.isEmpty());
    EXPECT_EQ(rig.port.openCount, 0);
    EXPECT_EQ(rig.port.baudRate(), 9600);
    EXPECT_TRUE(rig.transferLooksIdle());
  }
}

TEST(FirmwareUpgradeAcknowledgement, OnlySevenA5TakesAFrame) {
  struct Case {
    const char* what;
    QByteArray answer;
  } cases[] = {
      {"bytes swapped", QByteArray::fromHex("A507")},
      {"one bit off", QByteArray::fromHex("07A6")},
      {"first byte alone", QByteArray::fromHex("07")},
      {"a reply whose CRC checks", QByteArray::fromHex("FFFF")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UpgradeRig rig;
    FirmwareFile file(FirmwareFile::kMinSize + 33);
    rig.sim.bootloader.wrongAnswers[7] = c.answer;
    rig.start(file);
    rig.runToEnd();
    ASSERT_EQ(rig.port.written.size(), 126);
    EXPECT_EQ(hex(rig.port.written[8]), hex(rig.port.written[7])) << "the same frame again";
    EXPECT_EQ(rig.panelAtWrite[8], "UPGRADE PROCESS : ОШИБКИ -> 01");
    EXPECT_EQ(rig.sim.bootloader.flash, file.flash());
    EXPECT_EQ(rig.log(), QStringList({kHeader, "   : OK."}));
  }
}

// The boot loader answers each frame no sooner than frame and answer take on
// its 19200-baud line (flash page: 270 ms, EEPROM page: 11 ms, end frame:
// 6 ms), and its acknowledgement names no page.
TEST(FirmwareUpgradeAcknowledgement, ALateOneIsNeverTakenForALaterPage) {
  // Page 5 goes unanswered in its wait and is sent again 1020 ms later; its
  // first acknowledgement comes late all the same, and page 6 is lost.
  struct Case {
    const char* what;
    int lateMs;
  } cases[] = {
      {"while page 5 is on the line again", 900}, // 1170 ms after the first page 5
      {"while page 6 is on the line", 1150},      // 1420 ms, page 6 went out at 1295
  };
  FirmwareFile file(FirmwareFile::kMinSize);
  const QList<QByteArray> frames = file.framesAsSent();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UpgradeRig rig;
    rig.sim.bootloader.lateAnswers[5] = c.lateMs;
    rig.sim.bootloader.silentFrames = {7};
    rig.start(file);
    rig.runToEnd();

    ASSERT_EQ(rig.port.written.size(), 124);
    EXPECT_GE(rig.port.writtenAtMs[1] - rig.port.writtenAtMs[0], 270) << "paced as on the line";
    EXPECT_EQ(hex(rig.port.written[6]), hex(frames[5])) << "page 5 again";
    EXPECT_EQ(rig.port.writtenAtMs[7] - rig.port.writtenAtMs[6], 275) << "page 6 only on the resend's own answer";
    EXPECT_EQ(hex(rig.port.written[7]), hex(frames[6]));
    EXPECT_EQ(hex(rig.port.written[8]), hex(frames[6])) << "page 6 again, after its wait";
    EXPECT_EQ(rig.panelAtWrite[8], "UPGRADE PROCESS : ОШИБКИ -> 01");
    for (int i = 9; i < 124; ++i) ASSERT_EQ(hex(rig.port.written[i]), hex(frames[i - 2])) << "frame " << i;
    EXPECT_TRUE(rig.sim.bootloader.complete);
    EXPECT_EQ(rig.sim.bootloader.refused, QStringList());
    EXPECT_EQ(rig.sim.bootloader.flash, file.flash());
    EXPECT_EQ(rig.log(), QStringList({kHeader, "   : OK."}));
    expectTransferLeft(rig);
  }
}

TEST(FirmwareUpgradeAcknowledgement, AStrayByteAfterOneCostsNoFailure) {
  struct Case {
    const char* what;
    int step;
    int afterMs;
  } cases[] = {
      {"with a flash page's answer", 10, 0},
      {"once the next flash page is on its way", 10, 8},
      {"once the first EEPROM page is on its way", 119, 7},
      {"once the end frame is on its way", 123, 6},
  };
  FirmwareFile file(FirmwareFile::kMinSize + 33);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UpgradeRig rig;
    rig.sim.bootloader.noiseAfterAnswer[c.step] = {c.afterMs, QByteArray(1, '\x07')};
    rig.start(file);
    rig.runToEnd();
    EXPECT_EQ(rig.port.written, file.framesAsSent()) << "each frame once";
    for (const QString& panel : rig.panelAtWrite) ASSERT_FALSE(panel.startsWith("UPGRADE PROCESS")) << "no failure";
    EXPECT_TRUE(rig.sim.bootloader.complete);
    EXPECT_EQ(rig.sim.bootloader.eeprom, file.eepromAsSent());
    EXPECT_EQ(rig.log(), QStringList({kHeader, "   : OK."}));
  }
}

TEST(FirmwareUpgradeAcknowledgement, OneFasterThanTheLineAnswersNoFrameOfOurs) {
  // A loader that seems to answer a 515-byte page within 2 ms answers
  // something sent before it.
  UpgradeRig rig;
  rig.sim.bootloader.lineBaud = 0;
  FirmwareFile file(FirmwareFile::kMinSize);
  rig.start(file);
  rig.runToEnd();
  EXPECT_EQ(rig.port.written.size(), 6) << "page 0 six times";
  EXPECT_EQ(rig.log(), QStringList({kHeader, "   : ERROR: Нет ответа от прибора.",
                                    "   : ? -> Перезапустить прибор в режиме загрузчика;",
                                    "   :   -> Проверить настройки COM порта;"}));
  expectTransferLeft(rig);
}

TEST(FirmwareUpgradeRetries, AFailedStepSendsItsOwnFrameAgainAfterItsWait) {
  // 33 EEPROM bytes: steps 120..122 EEPROM pages 0..2, 123 page 127, 124 the end frame.
  struct Case {
    const char* what;
    int step;
    QString frame;
    int waitMs;
  } cases[] = {
      {"EEPROM page 1", 121, "", 500},
      {"the end frame", 124, "00 00 00 00 00 00 00 1B", 1000},
      {"the closing EEPROM page", 123, "", 500},
      {"the first flash page", 0, "", 1000},
  };
  FirmwareFile file(FirmwareFile::kMinSize + 33);
  const QList<QByteArray> frames = file.framesAsSent();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UpgradeRig rig;
    rig.click("DelayCBox"); // lengthens MODBUS waits only
    rig.sim.bootloader.silentFrames = {c.step};
    rig.start(file);
    rig.runToEnd();
    ASSERT_EQ(rig.port.written.size(), 126);
    EXPECT_EQ(hex(rig.port.written[c.step + 1]), hex(frames[c.step]));
    EXPECT_EQ(hex(rig.port.written[c.step]), hex(frames[c.step]));
    if (!c.frame.isEmpty()) {
      EXPECT_EQ(hex(rig.port.written[c.step + 1]), c.frame);
    }
    // The wait runs out, then the step timer's 20 ms.
    EXPECT_EQ(rig.port.writtenAtMs[c.step + 1] - rig.port.writtenAtMs[c.step], c.waitMs + 20);
    EXPECT_EQ(rig.panelAtWrite[c.step + 1], "UPGRADE PROCESS : ОШИБКИ -> 01");
    EXPECT_EQ(rig.sim.bootloader.eeprom, file.eepromAsSent());
    EXPECT_TRUE(rig.sim.bootloader.complete);
  }
}

TEST(FirmwareUpgradeRetries, FiveFailuresInARowAreToleratedAndTheCountStartsOver) {
  UpgradeRig rig;
  FirmwareFile file(kFull);
  rig.sim.bootloader.silentFrames = {10, 11, 12, 13, 14, 40, 41, 42, 43, 44};
  rig.start(file);
  rig.runToEnd();
  ASSERT_EQ(rig.port.written.size(), 260);
  for (int n = 1; n <= 5; ++n) {
    EXPECT_EQ(rig.panelAtWrite[10 + n], QString("UPGRADE PROCESS : ОШИБКИ -> 0%1").arg(n));
    EXPECT_EQ(rig.panelAtWrite[40 + n], QString("UPGRADE PROCESS : ОШИБКИ -> 0%1").arg(n));
  }
  EXPECT_TRUE(rig.sim.bootloader.complete);
  EXPECT_EQ(rig.sim.bootloader.flash, file.flash());
  EXPECT_EQ(rig.sim.bootloader.eeprom, file.eepromAsSent());
  EXPECT_EQ(rig.log(), QStringList({kHeader, "   : OK."}));
  expectTransferLeft(rig);
}

TEST(FirmwareUpgradeRetries, TheSixthFailureInARowEndsTheTransfer) {
  UpgradeRig rig;
  FirmwareFile file(kFull);
  rig.sim.bootloader.silentFrames = {30, 31, 32, 33, 34, 35};
  rig.start(file);
  rig.runToEnd();
  EXPECT_EQ(rig.log(), QStringList({kHeader, "   : ERROR: Нет ответа от прибора.",
                                    "   : ? -> Перезапустить прибор в режиме загрузчика;",
                                    "   :   -> Проверить настройки COM порта;"}));
  EXPECT_EQ(rig.statusPanel(2), "DEVICE : А = 247; Baud = 9600") << "the count gives way to the port's speed";
  expectTransferLeft(rig);
  EXPECT_FALSE(rig.sim.bootloader.complete);
  rig.advance(5000);
  EXPECT_EQ(rig.port.written.size(), 36) << "nothing goes out after the abort";
}

TEST(FirmwareUpgradePort, APortThatFailsStopsTheTransfer) {
  struct Case {
    const char* what;
    int failFrom;           // the frame whose write fails, -1: the port cannot be opened
    QSet<int> silentFrames; // so the failing write is a resend
  } cases[] = {
      {"the port taken by another program", -1, {}},
      {"a frame after an acknowledgement", 40, {}},
      {"a frame sent again", 40, {39}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UpgradeRig rig;
    FirmwareFile file(FirmwareFile::kMinSize + 33);
    rig.sim.bootloader.silentFrames = c.silentFrames;
    rig.port.failOpen = c.failFrom < 0;
    rig.beforePanelHears = [&](const QByteArray&) {
      if (rig.port.written.size() == c.failFrom) rig.port.failWrite = true;
    };
    rig.start(file);
    rig.runToEnd();
    EXPECT_EQ(rig.log(), QStringList({kHeader, "   : ОСТАНОВЛЕНО - ОШИБКА ОТКРЫТИЯ ПОРТА COM1"}));
    expectTransferLeft(rig);
    EXPECT_EQ(rig.statusPanel(2), "DEVICE : А = 247; Baud = 9600");
    const auto sent = rig.port.written.size();
    EXPECT_EQ(sent, std::max(c.failFrom, 0));
    rig.advance(5000);
    EXPECT_EQ(rig.port.written.size(), sent) << "nothing goes out after the stop";
  }
}

TEST(FirmwareUpgradePort, PcSpeedComesBackToTheCheckedItem) {
  struct Case {
    const char* what;
    const char* item;
    int speed;
    QSet<int> silentFrames;
  } cases[] = {
      {"9600 after completion", "BR_9600", 9600, {}},
      {"57600 after completion", "BR_57600", 57600, {}},
      {"2400 after six failures", "BR_2400", 2400, {0, 1, 2, 3, 4, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UpgradeRig rig;
    FirmwareFile file(FirmwareFile::kMinSize);
    rig.click(c.item);
    rig.sim.bootloader.silentFrames = c.silentFrames;
    rig.start(file);
    rig.runToEnd();
    for (int baud : rig.port.writtenAtBaud) ASSERT_EQ(baud, 19200);
    expectTransferLeft(rig, c.speed);
    EXPECT_EQ(rig.statusPanel(1), QString("BaudRate = %1").arg(c.speed));
    EXPECT_TRUE(rig.find<QAction>(c.item)->isChecked());
  }
}

// The failure count on its own, without an image: whatever frame goes
// unanswered while the transfer runs is counted in status panel 2, and the
// sixth in a row gives up.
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

TEST(FirmwareUpgradeTransfer, PollingJustStoppedSendsNoPageTwice) {
  UpgradeRig rig;
  rig.sim.inBootloader = false;
  rig.click("CB_X0");
  rig.click("BUTT_A1");
  rig.advance(20);
  rig.finishExchange(); // a poll answered: the step timer runs towards the next
  rig.click("CB_X0");
  rig.click("BUTT_A1"); // "СТОП"
  rig.sim.inBootloader = true;
  const int polls = rig.port.written.size();
  FirmwareFile file(FirmwareFile::kMinSize);
  rig.start(file);
  rig.runToEnd();
  EXPECT_EQ(rig.port.written.size() - polls, 122); // each frame once
  EXPECT_TRUE(rig.transferLooksIdle());
}
