// The search as a technician runs it on a machine whose port list cannot be
// had: the port comes from "comports.txt", the panel sits on a pseudo-terminal
// at an address nobody wrote down, and everything goes through QSerialPort
// and real timers.
#include "pty_panel.h"
#include "test_real_line.h"
#include "window/connection_menus.h"
#include "common/register_map.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tavir;
using namespace tavir::test;


TEST(SearchEndToEnd, FindsThePanelOnAPortListedInComportsTxt) {
  SimPanel sim(reg::kType0203);
  sim.setAddress(3);
  PtyPanel pty(sim);
  QString error;
  ASSERT_TRUE(pty.open(&error)) << error.toStdString();
  QTemporaryDir dir;
  const QString link = QDir(dir.path()).filePath("ttyTAVIR0");
  ASSERT_TRUE(pty.makeLink(link, &error)) << error.toStdString();
  {
    QFile list(QDir(dir.path()).filePath("comports.txt"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("/dev/ttyNoSuchAdapter\n" + link.toLocal8Bit() + "\n");
  }

  RealLineWindow w([&](RealLineWindow& w) {
    w.ports.available = false;
    w.form.connectionMenus->comportsFolder = dir.path();
  });
  EXPECT_EQ(w.log(), QStringList({"   : РЕЕСТР - ОШИБКА ДОСТУПА К СПИСКУ COM-ПОРТОВ.",
                                  "   : ЗАПРОС СПИСКА ИЗ ФАЙЛА \"COMPORTS.TXT\".....", "   : OK."}));
  const auto items = w.form.PORT1->actions();
  ASSERT_EQ(items.size(), 2);
  items[1]->trigger();
  EXPECT_EQ(w.form.panels().panel(0), link);

  w.form.CustomItem5->trigger();
  ASSERT_TRUE(w.waitFor([&] { return w.form.state().LinkMode != lmSearch; }, 20000)) << w.log().join('\n').toStdString();
  EXPECT_EQ(w.log().mid(2), QStringList({"   : ОБНАРУЖЕН ПРИБОР <ТАВИР-4И-(02,03)> ПО АДРЕСУ 003", "   : ОК."}));
  EXPECT_EQ(w.form.findChild<QSpinBox*>("TeSpinEdit1")->value(), 3);
  EXPECT_EQ(sim.requests.size(), 3);

  // The found address is the current one: a status read goes there and fills the grids.
  w.form.findChild<QPushButton*>("BUTT_A1")->click();
  ASSERT_TRUE(w.waitFor([&] { return w.log().last() == "   : ОК." && w.log()[0].startsWith("TX : 03 03"); }))
      << w.log().join('\n').toStdString();
  EXPECT_EQ(w.form.findChild<QTableWidget*>("StatusGrid_A")->item(0, 2)->text(), "  ТАВИР-4И(-02,-03)");
  EXPECT_FALSE(w.port.isOpen()); // the exchange after the search closes the port again
}
