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
#include <QProcess>
#include <QProgressBar>
#include <QTabWidget>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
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
  // "Upgrade Firmware" picked and path chosen in the open dialog.
  void start(const QString& path) {
    openDialog.answer = path;
    click("CustomItem13");
  }
  void start(const FirmwareFile& file) { start(file.path); }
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
    rig.start(c.answer);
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
    rig.start(c.path);
    rig.advance(3000);
    EXPECT_EQ(rig.log(), c.log);
    EXPECT_TRUE(rig.port.written.isEmpty());
    EXPECT_EQ(rig.port.openCount, 0);
    EXPECT_EQ(rig.port.baudRate(), 9600);
    EXPECT_TRUE(rig.transferLooksIdle());
  }
}

TEST(FirmwareUpgradeFile, TheTestImageTheScriptWritesReachesTheBootLoaderWhole) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath("test-firmware.hex");
  QProcess make;
  make.start(QStringLiteral("bash"), {QStringLiteral(TAVIR_SCRIPTS_DIR "/make-test-firmware.sh"), path, "33"});
  ASSERT_TRUE(make.waitForFinished(60000));
  ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray image = f.readAll();
  ASSERT_EQ(image.size(), FirmwareFile::kMinSize + 33);

  UpgradeRig rig;
  rig.start(path);
  rig.runToEnd();
  EXPECT_EQ(rig.log(), QStringList({kHeader, "   : OK."}));
  EXPECT_EQ(rig.sim.bootloader.flash, image.left(FirmwareFile::kFlash));
  EXPECT_EQ(rig.sim.bootloader.eeprom.left(33), image.mid(FirmwareFile::kMinSize));
  EXPECT_EQ(rig.sim.bootloader.eepromPagesTaken, QList<int>({0, 1, 2, 127}));
  EXPECT_TRUE(rig.sim.bootloader.complete);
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
// 6 ms), or at once as one behind a virtual port does; its acknowledgement
// names no page, and it writes whatever page it is given where the page's
// number says.
namespace {

int replyWaitOf(const QByteArray& frame) { return frame.size() == 19 ? 500 : 1000; }
// The frame on the 19200-baud line, ten bits a byte, rounded down.
int lineTimeOf(const QByteArray& frame) { return static_cast<int>(frame.size() * 10 * 1000 / 19200); }

// What "   : OK." promises: every flash page, every EEPROM page of the file,
// the closing page and the end frame on the boot loader.
testing::AssertionResult HoldsTheWholeImage(const SimBootloader& loader, const FirmwareFile& file) {
  QStringList missing;
  for (int p = 0; p < 120; ++p)
    if (loader.flash.mid(512 * p, 512) != file.flash().mid(512 * p, 512)) missing << QString("flash page %1").arg(p);
  QList<int> eepromPages;
  for (int p = 0; p < file.eepromPages(); ++p) eepromPages << p;
  eepromPages << 127;
  for (int p : eepromPages)
    if (!loader.eepromPagesTaken.contains(p)) missing << QString("EEPROM page %1").arg(p);
  if (loader.eeprom != file.eepromAsSent()) missing << "the EEPROM as sent";
  if (!loader.complete) missing << "the end frame";
  if (missing.isEmpty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "missing: " << missing.join(", ").toStdString();
}

// The waits on the wire after a page was taken: a frame that follows the one
// before it by two reply waits or more (a resend follows by one).
int QuietWaitsOnTheWire(const ScriptedPort& port) {
  int waits = 0;
  for (int i = 1; i < port.written.size(); ++i)
    if (port.writtenAtMs[i] - port.writtenAtMs[i - 1] >= 2 * replyWaitOf(port.written[i - 1])) ++waits;
  return waits;
}

} // namespace

TEST(FirmwareUpgradeAcknowledgement, IsTakenOnlyForAPageItCanBelongTo) {
  // 33 EEPROM bytes: on a good line frames 0..119 are the flash pages,
  // 120..122 EEPROM pages 0..2, 123 the closing page 127, 124 the end frame.
  // Frames are numbered as the boot loader hears them, resends included.
  constexpr int kPaced = 19200;
  constexpr int kAtOnce = 0;
  struct Row {
    const char* what;
    int lineBaud;
    QMap<int, int> lateMs;
    QSet<int> lostFrames;
    QSet<int> lostAnswers;
    QSet<int> doubledAnswers;
    int quietWaits = -1; // -1: not counted
    bool eachFrameOnce = false;
  } rows[] = {
      {"a good line", kPaced, {}, {}, {}, {}, 0, true},
      {"a good line, a loader that answers at once", kAtOnce, {}, {}, {}, {}, 0, true},
      {"an answer doubled on the line", kPaced, {}, {}, {}, {10}, 0, true},
      // Page 5 goes out again at 1 s and that sending is answered; the first
      // answer comes 1.9 s late, while page 6, lost, would be awaited.
      {"page 5's first answer 1.9 s late, page 6 lost", kPaced, {{5, 1900}}, {7}},
      {"page 5's first answer 1.9 s late, page 6 lost, at once", kAtOnce, {{5, 1900}}, {7}},
      {"EEPROM page 0's first answer 0.7 s late, EEPROM page 1 lost", kPaced, {{120, 700}}, {122}},
      {"EEPROM page 0's first answer 0.7 s late, EEPROM page 1 lost, at once", kAtOnce, {{120, 700}}, {122}},
      {"the closing page's first answer 0.7 s late, the end frame lost", kPaced, {{123, 700}}, {125}},
      {"the closing page's first answer 0.7 s late, the end frame lost, at once", kAtOnce, {{123, 700}}, {125}},
      {"a page's first answer 2.9 s late, after two more sendings", kPaced, {{40, 2600}}, {}},
      {"a late answer doubled, its page sent again meanwhile", kPaced, {{10, 1500}}, {}, {}, {10}},
      {"one frame lost: one quiet wait, not one per later page", kPaced, {}, {10}, {}, {}, 1},
      {"one answer lost: one quiet wait", kPaced, {}, {}, {10}, {}, 1},
      {"one EEPROM page's answer lost, at once", kAtOnce, {}, {}, {121}, {}, 1},
      {"frames lost far apart: one quiet wait each", kPaced, {}, {10, 61, 122}, {}, {}, 3},
      {"the end frame's answer lost", kPaced, {}, {}, {124}},
      // The answer owed comes late for the page's last sending, within three
      // reply waits of that frame's end on the line, while the next page,
      // lost, would be awaited.
      {"page 5's resend answered 2.9 s after its frame's end, page 6 lost", kPaced, {{5, 1200}, {6, 2900}}, {7}},
      {"the last flash page's resend answered 2.9 s after its frame's end, EEPROM page 0 lost", kPaced,
       {{119, 1200}, {120, 2900}}, {121}},
      {"EEPROM page 0's resend answered 1.4 s after its frame's end, EEPROM page 1 lost", kPaced,
       {{120, 600}, {121, 1400}}, {122}},
      // Later than the bound, once the quiet wait is over and before page 11
      // goes out: heard, and taken for nothing.
      {"page 10's first answer 4 s after its frame's end, as page 11 is due", kPaced, {{10, 4029}}, {}, {}, {}, 1},
  };
  FirmwareFile file(FirmwareFile::kMinSize + 33);
  const QList<QByteArray> frames = file.framesAsSent();
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    UpgradeRig rig;
    SimBootloader& loader = rig.sim.bootloader;
    loader.lineBaud = r.lineBaud;
    loader.lateAnswers = r.lateMs;
    loader.silentFrames = r.lostFrames;
    loader.lostAnswers = r.lostAnswers;
    loader.doubledAnswers = r.doubledAnswers;
    rig.start(file);
    rig.runToEnd();

    EXPECT_EQ(rig.log(), QStringList({kHeader, "   : OK."}));
    EXPECT_TRUE(HoldsTheWholeImage(loader, file));
    EXPECT_EQ(loader.refused, QStringList());
    if (r.quietWaits >= 0) {
      EXPECT_EQ(QuietWaitsOnTheWire(rig.port), r.quietWaits);
    }
    if (r.eachFrameOnce) {
      EXPECT_EQ(rig.port.written.size(), frames.size());
      for (int i = 0; i < std::min(frames.size(), rig.port.written.size()); ++i) {
        // Sent 5 ms after the answer to the frame before it, which comes as
        // soon as the line lets it.
        const int answerBytes = r.doubledAnswers.contains(i - 1) ? 4 : 2;
        const int answered = i == 0 ? 0 : std::max(2, loader.answerDueMs(frames[i - 1].size(), answerBytes)) + 5;
        const bool asSent = rig.port.written[i] == frames[i] &&
                            rig.port.writtenAtMs[i] - rig.port.writtenAtMs[std::max(0, i - 1)] == answered;
        EXPECT_TRUE(asSent) << "frame " << i << " at " << rig.port.writtenAtMs[i] << " ms";
        if (!asSent) break;
      }
    }
    expectTransferLeft(rig);
  }
}

// Many transfers on a bad line: every frame may be lost, or its answer lost,
// doubled, or late by as much as three reply waits after the frame's end on
// the line. Whatever befalls them, "OK." means the whole image is on the boot
// loader.
TEST(FirmwareUpgradeAcknowledgement, ABadLineNeverEndsOkWithAnImageIncomplete) {
  std::mt19937 random(20240623);
  const int eepromSizes[] = {0, 33, 700, 2048};
  for (int transfer = 0; transfer < 24; ++transfer) {
    SCOPED_TRACE(transfer);
    UpgradeRig rig;
    SimBootloader& loader = rig.sim.bootloader;
    loader.lineBaud = transfer % 3 == 2 ? 0 : 19200;
    FirmwareFile file(FirmwareFile::kMinSize + eepromSizes[transfer % 4]);
    int faultsInARow = 0;
    rig.beforePanelHears = [&](const QByteArray& frame) {
      const int n = loader.framesHeard;
      // Never so many in a row that six failed steps would end the transfer.
      const int pick = faultsInARow >= 2 ? 99 : static_cast<int>(random() % 100);
      faultsInARow = pick < 14 ? faultsInARow + 1 : 0;
      const int latest =
          3 * replyWaitOf(frame) + lineTimeOf(frame) - std::max(2, loader.answerDueMs(frame.size(), 2)) - 1;
      if (pick < 3)
        loader.silentFrames << n;
      else if (pick < 6)
        loader.lostAnswers << n;
      else if (pick < 8)
        loader.doubledAnswers << n;
      if (pick >= 8 && pick < 14) loader.lateAnswers[n] = 1 + static_cast<int>(random() % latest);
      if (pick == 13) loader.doubledAnswers << n;
    };
    rig.start(file);
    rig.runToEnd();
    EXPECT_EQ(rig.log(), QStringList({kHeader, "   : OK."}));
    EXPECT_TRUE(HoldsTheWholeImage(loader, file));
    EXPECT_EQ(loader.refused, QStringList());
  }
}

TEST(FirmwareUpgradeAcknowledgement, AStrayByteCostsOneResendAtMost) {
  struct Case {
    const char* what;
    int step;
    int afterMs;
    int resentFrame; // -1: each frame once
  } cases[] = {
      {"with a flash page's answer: dropped before the next page goes out", 10, 0, -1},
      {"once the next flash page is on its way", 10, 8, 11},
      {"once the first EEPROM page is on its way", 119, 7, 120},
      {"once the end frame is on its way", 123, 6, 124},
  };
  FirmwareFile file(FirmwareFile::kMinSize + 33);
  const QList<QByteArray> frames = file.framesAsSent();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UpgradeRig rig;
    rig.sim.bootloader.noiseAfterAnswer[c.step] = {c.afterMs, QByteArray(1, '\x07')};
    rig.start(file);
    rig.runToEnd();
    QList<QByteArray> expected = frames;
    if (c.resentFrame >= 0) expected.insert(c.resentFrame, frames[c.resentFrame]);
    ASSERT_EQ(rig.port.written.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) ASSERT_EQ(hex(rig.port.written[i]), hex(expected[i])) << "frame " << i;
    EXPECT_TRUE(HoldsTheWholeImage(rig.sim.bootloader, file));
    EXPECT_EQ(rig.log(), QStringList({kHeader, "   : OK."}));
  }
}

TEST(FirmwareUpgradeAcknowledgement, AStrayByteEveryFewSecondsNeverHoldsTheTransfer) {
  // Page 10's first answer lost: it goes out again, and once taken waits
  // for an answer that never comes while the noise goes on. The noise spoils
  // more answers on the way, with the same wait after each.
  const char strays[] = {'\x07', '\xA5'};
  FirmwareFile file(FirmwareFile::kMinSize + 33);
  for (char stray : strays) {
    SCOPED_TRACE(hex(QByteArray(1, stray)).toStdString());
    UpgradeRig rig;
    rig.sim.bootloader.lostAnswers = {10};
    rig.bridge.strayBytesEvery(1500, QByteArray(1, stray));
    rig.start(file);
    rig.runToEnd();
    EXPECT_EQ(rig.log(), QStringList({kHeader, "   : OK."}));
    EXPECT_TRUE(HoldsTheWholeImage(rig.sim.bootloader, file));
    EXPECT_EQ(rig.sim.bootloader.refused, QStringList());
    // No frame waits longer than three reply waits after the end of the one
    // before it on the line, and the step timer's 20 ms.
    long long longest = 0;
    for (int i = 1; i < rig.port.written.size(); ++i)
      longest = std::max(longest, rig.port.writtenAtMs[i] - rig.port.writtenAtMs[i - 1]);
    EXPECT_LE(longest, 269 + 3000 + 20);
    expectTransferLeft(rig);
  }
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

TEST(FirmwareUpgradeTransfer, StartedOverAnAwaitedReplyItTakesTheParkedClicksPlaceAndWaitsForTheLine) {
  UpgradeRig rig;
  rig.click("BUTT_A1"); // a status read the boot loader leaves unanswered
  rig.click("BUTT_K1"); // a loop's reading, parked behind that reply
  ASSERT_EQ(rig.form.state().CommandDeferred, 1);
  FirmwareFile file(FirmwareFile::kMinSize);
  rig.sim.bootloader.silentFrames = {6}; // flash page 5 (frame 0 was the status read): one failed step
  const int before = rig.port.written.size();
  rig.start(file); // parked in the reading's place, until the read's wait has run out
  EXPECT_EQ(rig.port.written.size(), before);
  ASSERT_TRUE(rig.advanceUntil([&] { return rig.form.state().LinkMode == lmUpgrade; }));
  EXPECT_EQ(rig.port.writtenAtMs.last() - rig.port.writtenAtMs.first(), 520);
  rig.runToEnd();
  EXPECT_EQ(rig.port.written.size() - before, 123); // 122 frames and the one resend, no MODBUS read among them
  EXPECT_TRUE(HoldsTheWholeImage(rig.sim.bootloader, file));
  EXPECT_EQ(rig.log(), QStringList({kHeader, "   : OK."}));
  rig.settle();
  EXPECT_EQ(rig.port.written.size() - before, 123);
}
