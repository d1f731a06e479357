// The "Connection" > "Port" list: which ports it offers, where it takes them
// from when the system list cannot be had, which one it picks, and what the
// technician's clicks on it do to the port in use.
#include "common/texts.h"
#include "test_window_rig.h"
#include "platform/system_port_list.h"
#include "platform/virtual_ports.h"
#include "pty_panel.h"
#include "window/connection_menus.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTemporaryDir>

#include <cerrno>
#include <climits>
#include <functional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <optional>

using namespace tavir;
using namespace tavir::test;

namespace {

const QString kRegistryLine = QStringLiteral("   : РЕЕСТР - ОШИБКА ДОСТУПА К СПИСКУ COM-ПОРТОВ.");
const QString kFileLine = QStringLiteral("   : ЗАПРОС СПИСКА ИЗ ФАЙЛА \"COMPORTS.TXT\".....");
const QString kLatinOk = QStringLiteral("   : OK.");
QString missingFileLine() {
  return QStringLiteral("   : ФАЙЛ \"СOMPORTS.TXT\": - ") + QString::fromLocal8Bit(std::strerror(ENOENT)) + ".";
}

bool writeFile(const QString& path, const QByteArray& content, qint64 size = -1) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size()) return false;
  return size < 0 || f.resize(size); // grown with a hole: zeros the disk never holds
}

// The window before start-up, with its own folder for "comports.txt".
struct PortMenuRig : WindowRig {
  explicit PortMenuRig(const EditionSetup& edition = editionV10301()) : WindowRig(false, edition) {
    form.connectionMenus->comportsFolder = dir.path();
  }
  void writePortsFile(const QByteArray& content) {
    QFile f(QDir(dir.path()).filePath("comports.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
  }
  QStringList items() {
    QStringList captions;
    for (QAction* a : form.PORT1->actions()) captions << a->text();
    return captions;
  }
  // Position of the one checked item; -1 when none, -2 when several.
  int checkedItem() {
    int at = -1;
    const auto actions = form.PORT1->actions();
    for (int i = 0; i < actions.size(); ++i)
      if (actions[i]->isChecked()) at = at == -1 ? i : -2;
    return at;
  }
  // A press on the bar beside its items (the bar is only as wide as they
  // are: its bottom edge, below them), which opens no menu.
  void pressMenuBar(Qt::MouseButton button = Qt::LeftButton) {
    const QPoint blank(form.TeMenuBar1->width() / 2, form.TeMenuBar1->height() - 1);
    ASSERT_EQ(form.TeMenuBar1->actionAt(blank), nullptr);
    QTest::mousePress(form.TeMenuBar1, button, {}, blank);
    QTest::mouseRelease(form.TeMenuBar1, button, {}, blank);
  }
  QTemporaryDir dir;
};

} // namespace

TEST(PortMenu, ChoosesFromTheSystemListWithoutALogLine) {
  struct Case {
    const char* what;
    QStringList listed;
    QString current;
    int chosen;
  } cases[] = {
      {"the port in use is listed", {"COM3", "COM1"}, "COM1", 1},
      {"the port in use wins over COM1", {"COM1", "COM4"}, "COM4", 1},
      {"the port in use is gone: COM1", {"COM3", "COM1"}, "COM9", 1},
      {"neither: the first", {"COM3", "COM4"}, "COM9", 0},
      {"equal captions: the last of them", {"COM1", "COM5", "COM1"}, "COM7", 2},
      {"captions compared exactly", {"com9", "COM9 ", "ttyUSB0"}, "COM9", 0},
      {"Linux names", {"ttyS0", "ttyUSB0"}, "ttyUSB0", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PortMenuRig rig;
    rig.ports.names = c.listed;
    rig.port.setPortName(c.current);
    rig.form.FormCreate();
    EXPECT_EQ(rig.items(), c.listed);
    EXPECT_EQ(rig.checkedItem(), c.chosen);
    EXPECT_EQ(rig.port.portName(), c.listed[c.chosen]);
    EXPECT_EQ(rig.statusPanel(0), c.listed[c.chosen]);
    EXPECT_EQ(rig.log(), QStringList({"TX :", "RX :"}));
    EXPECT_EQ(rig.form.log().color(), LogColor::Navy);
  }
}

TEST(PortMenu, OffersAtMost32SystemPorts) {
  PortMenuRig rig;
  rig.ports.names.clear();
  for (int i = 0; i < 40; ++i) rig.ports.names << QStringLiteral("ttyUSB%1").arg(i);
  rig.form.FormCreate();
  EXPECT_EQ(rig.items(), rig.ports.names.mid(0, 32));
  EXPECT_EQ(rig.port.portName(), "ttyUSB0");
}

TEST(PortMenu, FallsBackToComportsTxt) {
  const QByteArray twelveLines = "COM5\nCOM6\nCOM1\nCOM7\nCOM8\n/dev/ttyUSB0\n/tmp/ttyTAVIR0\nCOM2\nCOM3\nCOM4\n"
                                 "COM11\nCOM12\n";
  const QStringList firstTen = {"COM5", "COM6",  "COM1", "COM7", "COM8", "/dev/ttyUSB0", "/tmp/ttyTAVIR0",
                                "COM2", "COM3", "COM4"};
  struct Case {
    const char* what;
    bool listAvailable; // false: the system list cannot be had; true: it is empty
    std::optional<QByteArray> file;
    QStringList items;
    int chosen; // -1: nothing chosen, the port name stays
    QStringList log;
    LogColor color;
  } cases[] = {
      {"list unavailable, 12 lines: the first 10, COM1 chosen", false, twelveLines, firstTen, 2,
       {kRegistryLine, kFileLine, kLatinOk}, LogColor::Navy},
      {"list unavailable, no file", false, std::nullopt, {}, -1,
       {kRegistryLine, kFileLine, missingFileLine()}, LogColor::Blue},
      {"list unavailable, empty file", false, QByteArray(), {}, -1, {kRegistryLine, kFileLine, kLatinOk},
       LogColor::Navy},
      {"empty list, file read silently", true, QByteArray("COM4\nCOM2\n"), {"COM4", "COM2"}, 0,
       {"TX :", "RX :"}, LogColor::Navy},
      {"empty list, no file", true, std::nullopt, {}, -1, {missingFileLine()}, LogColor::Blue},
      {"lines as written, blanks and empty lines kept, line ends dropped", false,
       QByteArray("COM2\r\n\n  COM7 \nCOM8"), {"COM2", "", "  COM7 ", "COM8"}, 0,
       {kRegistryLine, kFileLine, kLatinOk}, LogColor::Navy},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PortMenuRig rig;
    rig.ports.available = c.listAvailable;
    rig.ports.names.clear();
    if (c.file) rig.writePortsFile(*c.file);
    rig.port.setPortName("COM9");
    rig.form.FormCreate();
    EXPECT_EQ(rig.items(), c.items);
    EXPECT_EQ(rig.checkedItem(), c.chosen);
    EXPECT_EQ(rig.port.portName(), c.chosen >= 0 ? c.items[c.chosen] : QString("COM9"));
    EXPECT_EQ(rig.statusPanel(0), c.chosen >= 0 ? c.items[c.chosen] : QString());
    EXPECT_EQ(rig.log(), c.log);
    EXPECT_EQ(rig.form.log().color(), c.color);
  }
}

// Whatever "comports.txt" turns out to be, reading it ends at once: what is
// no plain file, or holds no port names, is the file's error line (V1.03-01)
// or ends the rebuild without a word (V1.03), and neither program waits on a
// FIFO nor reads a file past ten lines of the longest name.
TEST(PortMenu, ComportsTxtOfEveryShapeEndsTheReadAtOnce) {
  const QString notRegular = QStringLiteral("not a regular file");
  const QString tooLong = QStringLiteral("line too long for a port name");
  const qint64 hugeSize = 200LL * 1024 * 1024; // sparse: takes no room on the disk
  const QByteArray tenLines = "COM5\nCOM6\nCOM1\nCOM7\nCOM8\nCOM2\nCOM3\nCOM4\nCOM11\nCOM10\n";
  struct Case {
    const char* what;
    std::function<bool(const QString& path)> make; // false: this machine cannot make it
    QStringList items;
    int chosen;     // -1: none, the port keeps its name
    QString error;  // empty: "   : OK."
  } cases[] = {
      {"a FIFO nobody writes", [](const QString& path) { return ::mkfifo(QFile::encodeName(path), 0600) == 0; }, {}, -1,
       notRegular},
      {"a device", [](const QString& path) { return ::mknod(QFile::encodeName(path), S_IFCHR | 0600, makedev(1, 5)) == 0; },
       {}, -1, notRegular},
      {"a link to a device without end", [](const QString& path) { return QFile::link("/dev/zero", path); }, {}, -1,
       notRegular},
      {"a folder", [](const QString& path) { return QDir().mkdir(path); }, {}, -1, notRegular},
      {"a line longer than any port name",
       [](const QString& path) { return writeFile(path, "COM3\n" + QByteArray(PATH_MAX + 1, 'A') + "\nCOM1\n"); },
       {"COM3"}, -1, tooLong},
      {"one line of 200 MB", [&](const QString& path) { return writeFile(path, "COM3", hugeSize); }, {}, -1, tooLong},
      {"two lines, then 200 MB without a line end",
       [&](const QString& path) { return writeFile(path, "COM3\nCOM4\n", hugeSize); }, {"COM3", "COM4"}, -1, tooLong},
      {"ten lines, then 200 MB: the ten are all it reads",
       [&](const QString& path) { return writeFile(path, tenLines, hugeSize); },
       {"COM5", "COM6", "COM1", "COM7", "COM8", "COM2", "COM3", "COM4", "COM11", "COM10"}, 2, {}},
      {"a name of the longest length",
       [](const QString& path) { return writeFile(path, QByteArray(PATH_MAX, 'B') + "\r\n"); },
       {QString(PATH_MAX, 'B')}, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PortMenuRig logged;
    PortMenuRig quiet(editionV103());
    const QString path = QDir(logged.dir.path()).filePath("comports.txt");
    if (!c.make(path)) { // a device node needs the right to make one
      std::printf("[ SKIPPED  ] %s: %s\n", c.what, std::strerror(errno));
      continue;
    }
    ASSERT_TRUE(QFile::link(path, QDir(quiet.dir.path()).filePath("comports.txt")));

    logged.ports.available = false;
    logged.port.setPortName("COM9");
    logged.form.FormCreate();
    EXPECT_EQ(logged.items(), c.items);
    EXPECT_EQ(logged.checkedItem(), c.chosen);
    EXPECT_EQ(logged.port.portName(), c.chosen >= 0 ? c.items[c.chosen] : QString("COM9"));
    const QString last = c.error.isEmpty() ? kLatinOk : "   : ФАЙЛ \"СOMPORTS.TXT\": - " + c.error + ".";
    EXPECT_EQ(logged.log(), QStringList({kRegistryLine, kFileLine, last}));
    EXPECT_EQ(logged.form.log().color(), c.error.isEmpty() ? LogColor::Navy : LogColor::Blue);

    quiet.ports.available = false;
    quiet.form.FormCreate();
    quiet.pressMenuBar();
    EXPECT_EQ(quiet.items(), c.items);
    EXPECT_EQ(quiet.log(), QStringList({"TX :", "RX :"}));
  }
}

TEST(PortMenu, EveryPressOnTheMenuBarRebuildsTheList) {
  PortMenuRig rig;
  rig.form.FormCreate();
  QPointer<QAction> firstBuild = rig.form.PORT1->actions().value(0);
  ASSERT_TRUE(firstBuild);

  rig.ports.names = {"COM2", "COM3"}; // an adapter swapped meanwhile
  rig.pressMenuBar();
  rig.pressMenuBar(Qt::RightButton);
  EXPECT_EQ(rig.items(), QStringList({"COM2", "COM3"}));
  EXPECT_FALSE(firstBuild) << "the earlier build's items are freed";
  EXPECT_EQ(rig.port.portName(), "COM2");
  EXPECT_EQ(rig.statusPanel(0), "COM2");
  for (QAction* slot : rig.form.connectionMenus->PortMenuItems) {
    if (slot) {
      EXPECT_TRUE(rig.form.PORT1->actions().contains(slot));
    }
  }

  // Without a list: the file, and its lines again on every press.
  rig.ports.available = false;
  rig.writePortsFile("COM2\nCOM6\n");
  rig.pressMenuBar();
  rig.pressMenuBar();
  EXPECT_EQ(rig.items(), QStringList({"COM2", "COM6"}));
  EXPECT_EQ(rig.checkedItem(), 0);
  EXPECT_EQ(rig.log(), QStringList({kRegistryLine, kFileLine, kLatinOk}));
}

TEST(PortMenu, ClickingAnItemSwitchesThePort) {
  WindowRig rig(false);
  rig.ports.names = {"COM1", "COM3", "COM4"};
  rig.form.FormCreate();
  const auto items = rig.form.PORT1->actions();
  items[2]->trigger();
  EXPECT_EQ(rig.port.portName(), "COM4");
  EXPECT_EQ(rig.statusPanel(0), "COM4");
  EXPECT_FALSE(items[0]->isChecked());
  EXPECT_TRUE(items[2]->isChecked());
  items[2]->trigger(); // a second click on the checked item keeps it checked
  EXPECT_TRUE(items[2]->isChecked());

  rig.click("BUTT_A1");
  EXPECT_EQ(rig.port.writtenTo.value(0), "COM4");
}

TEST(PortMenu, ClickingAnItemDuringTheSearchMovesTheOpenPort) {
  WindowRig rig(false);
  rig.ports.names = {"COM1", "COM3"};
  rig.form.FormCreate();
  rig.sim.fault = SimPanel::Fault::Silent;
  rig.click("CustomItem5");
  rig.advanceUntil([&] { return rig.port.written.size() == 2; });
  const int opened = rig.port.openCount;

  rig.form.PORT1->actions()[1]->trigger();
  EXPECT_TRUE(rig.port.isOpen());
  EXPECT_EQ(rig.port.openCount, opened + 1);
  EXPECT_EQ(rig.statusPanel(0), "COM3");
  rig.advanceUntil([&] { return rig.port.written.size() == 3; });
  EXPECT_EQ(rig.port.writtenTo.mid(0, 3), QList<QString>({"COM1", "COM1", "COM3"}));
  EXPECT_EQ(rig.form.state().LinkMode, lmSearch);

  // A port that cannot be opened under the new name: the panel keeps naming
  // the one that last worked.
  rig.port.failOpen = true;
  rig.form.PORT1->actions()[0]->trigger();
  EXPECT_EQ(rig.port.portName(), "COM1");
  EXPECT_EQ(rig.statusPanel(0), "COM3");
}

TEST(SystemPorts, AListThatCannotBeHadSendsTheMenuToTheFile) {
  QTemporaryDir dir;
  QStringList names{"stale"};
  EXPECT_FALSE(SystemPortList(QDir(dir.path()).filePath("no-tty-class")).list(&names));
  EXPECT_TRUE(names.isEmpty());
  EXPECT_TRUE(SystemPortList(dir.path()).list(&names)); // readable: whatever the machine has, maybe nothing
}

TEST(SystemPorts, VirtualPortsFollowTheKernelsByFullPath) {
  QTemporaryDir ttyClass, announced;
  ASSERT_TRUE(QFile::link("/dev/null", announced.filePath("ttyTAVIR10")));
  ASSERT_TRUE(QFile::link("/dev/null", announced.filePath("ttyTAVIR2")));
  ASSERT_TRUE(QDir(announced.path()).mkdir("not-a-port"));
  QStringList names;
  ASSERT_TRUE(SystemPortList(ttyClass.path(), announced.path()).list(&names));
  ASSERT_GE(names.size(), 2);
  EXPECT_EQ(names.mid(names.size() - 2),
            QStringList({announced.filePath("ttyTAVIR2"), announced.filePath("ttyTAVIR10")}));
}

// A port announced in the shared folder is offered only when no one but the
// user could have put it there: the link is the user's and so is the folder,
// which neither group nor others may write to.
TEST(SystemPorts, OnlyTheUsersOwnAnnouncementsAreListed) {
  const uid_t other = 65534; // nobody
  struct Case {
    const char* what;
    std::function<bool(const QString& folder)> make; // the folder and what it holds
    bool listed;                                     // the folder's "ttyTAVIR0"
    bool needsAnotherOwner = false;
  };
  const auto folderWithLink = [](mode_t mode) {
    return [mode](const QString& folder) {
      return QDir().mkdir(folder) && ::chmod(QFile::encodeName(folder), mode) == 0 &&
             QFile::link("/dev/null", folder + "/ttyTAVIR0");
    };
  };
  const Case cases[] = {
      {"the user's folder, for the user alone", folderWithLink(0700), true},
      {"the user's folder, others may read it", folderWithLink(0755), true},
      {"a folder its group may write to", folderWithLink(0770), false},
      {"a folder anyone may write to", folderWithLink(0777), false},
      {"a folder anyone may write to, with the sticky bit", folderWithLink(01777), false},
      {"a link to a folder of the user's", [](const QString& folder) {
         return QDir().mkdir(folder + "-real") && ::chmod(QFile::encodeName(folder + "-real"), 0700) == 0 &&
                QFile::link("/dev/null", folder + "-real/ttyTAVIR0") && QFile::link(folder + "-real", folder);
       }, false},
      {"no folder", [](const QString&) { return true; }, false},
      {"another user's folder", [&](const QString& folder) {
         return folderWithLink(0755)(folder) && ::chown(QFile::encodeName(folder), other, other) == 0;
       }, false, true},
      {"another user's link in the user's folder", [&](const QString& folder) {
         return folderWithLink(0700)(folder) &&
                ::lchown(QFile::encodeName(folder + "/ttyTAVIR0"), other, other) == 0;
       }, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsAnotherOwner && ::geteuid() != 0) {
      std::printf("[ SKIPPED  ] %s: only the superuser can give a file to another user\n", c.what);
      continue;
    }
    QTemporaryDir ttyClass, tmp;
    const QString folder = tmp.filePath("tavir-ports");
    ASSERT_TRUE(c.make(folder));
    QStringList names;
    ASSERT_TRUE(SystemPortList(ttyClass.path(), folder).list(&names));
    EXPECT_EQ(names.filter(folder + "/"), c.listed ? QStringList{folder + "/ttyTAVIR0"} : QStringList{});
  }
}

// The simulated panel announces itself as the list wants it: the folders it
// has to make are the user's alone, and its link is listed.
TEST(SystemPorts, TheSimulatedPanelsAnnouncementIsListed) {
  QTemporaryDir ttyClass, tmp;
  const QString folder = tmp.filePath("made/on/the/way/tavir-ports");
  ASSERT_TRUE(::chmod(QFile::encodeName(tmp.path()), 0777) == 0); // where it starts may be anyone's
  QString error;
  ASSERT_TRUE(MakePrivateFolder(folder, &error)) << error.toStdString();
  SimPanel panel;
  PtyPanel pty(panel);
  ASSERT_TRUE(pty.open());
  ASSERT_TRUE(pty.makeLink(folder + "/ttyTAVIR0", &error)) << error.toStdString();
  for (QString step = folder; step != tmp.path(); step = QFileInfo(step).path()) {
    SCOPED_TRACE(step.toStdString());
    EXPECT_TRUE(IsPrivateFolder(step));
  }
  QStringList names;
  ASSERT_TRUE(SystemPortList(ttyClass.path(), folder).list(&names));
  EXPECT_EQ(names.filter(folder + "/"), QStringList{folder + "/ttyTAVIR0"});
}

// Edition V1.03 fills the menu from the system's list alone at start, with an
// error box when the list cannot be had, and rebuilds it without a word in
// the log on every press of the menu bar.
TEST(PortMenuV103, StartsFromTheSystemListAloneAndRebuildsQuietly) {
  struct Case {
    const char* what;
    bool available;
    QStringList names;
    QStringList errorBoxes;
    QStringList itemsAtStart;
    QStringList itemsAfterPress;
    int checkedAfterPress;
  } cases[] = {
      {"no list: the box once, an empty menu, then the file", false, {}, {"Нет данных в реестре о доступных COM - портах..."},
       {}, {"COM3", "COM4"}, 0},
      {"an empty list: no box, an empty menu, then the file", true, {}, {}, {}, {"COM3", "COM4"}, 0},
      {"ports listed", true, {"ttyS0", "ttyUSB0"}, {}, {"ttyS0", "ttyUSB0"}, {"ttyS0", "ttyUSB0"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PortMenuRig rig(editionV103());
    rig.ports.available = c.available;
    rig.ports.names = c.names;
    rig.writePortsFile("COM3\r\nCOM4\r\n");
    rig.form.FormCreate();
    EXPECT_EQ(rig.errors.shown, c.errorBoxes);
    EXPECT_EQ(rig.items(), c.itemsAtStart);
    EXPECT_EQ(rig.log(), QStringList({"TX :", "RX :"})); // nothing said in the log
    if (c.itemsAtStart.isEmpty()) {
      EXPECT_EQ(rig.port.portName(), "COM1");
      EXPECT_EQ(rig.statusPanel(0), "");
    }

    rig.pressMenuBar();
    EXPECT_EQ(rig.items(), c.itemsAfterPress);
    EXPECT_EQ(rig.checkedItem(), c.checkedAfterPress);
    EXPECT_EQ(rig.port.portName(), c.itemsAfterPress[c.checkedAfterPress]);
    EXPECT_EQ(rig.log(), QStringList({"TX :", "RX :"}));
    EXPECT_EQ(rig.errors.shown, c.errorBoxes); // the box belongs to start-up only
  }
}

TEST(PortMenuV103, AFileThatCannotBeReadEndsTheRebuildSilently) {
  PortMenuRig rig(editionV103());
  rig.ports.available = false;
  rig.form.FormCreate(); // no "comports.txt" in the folder
  rig.pressMenuBar();
  EXPECT_TRUE(rig.items().isEmpty());
  EXPECT_EQ(rig.log(), QStringList({"TX :", "RX :"}));
  EXPECT_EQ(rig.errors.shown.size(), 1);
}
