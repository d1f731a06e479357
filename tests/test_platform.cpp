// The platform stand-ins' own rules, which the link is built on.
#include "platform/qt_open_file_dialog.h"
#include "platform/scripted_port.h"
#include "platform/virtual_clock.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tavir;

namespace {

// A port on a virtual clock: each receive event reads up to `limit` bytes into a 64-byte buffer
// and records the clock time and the bytes read.
struct PortRig {
  PortRig() : port(clock) {
    // The limit is read through a lambda, so changing `limit` later takes effect on the next read.
    port.setReadLimit([this] { return limit; });
    port.onRxChar = [this] {
      uint8_t buf[64];
      const int n = port.read(buf, limit);
      reads.append({clock.nowMs(), QByteArray(reinterpret_cast<char*>(buf), n)});
    };
    port.open();
  }
  VirtualClock clock;
  ScriptedPort port;
  int limit = 5;
  QList<QPair<long long, QByteArray>> reads;
};

} // namespace

// A read completes when `limit` (5) bytes are waiting or after 150 ms of silence. For example,
// "ab" at 0 and "cde" at 200: the gap exceeds 150, so "ab" is read at 150 and "cde" waits until
// 350. Twelve bytes at once give two 5-byte reads at 0 and the last two at 150.
TEST(SerialPortReads, CompleteOnTheLimitOrAfter150msOfSilence) {
  struct Case {
    const char* what;
    QList<QPair<long long, QByteArray>> delivered; // (time, bytes)
    QList<QPair<long long, QByteArray>> reads;
  } cases[] = {
      {"exactly the limit", {{0, "abcde"}}, {{0, "abcde"}}},
      {"short reply waits for silence", {{0, "abc"}}, {{150, "abc"}}},
      {"pieces with short gaps are one read", {{0, "ab"}, {100, "cd"}, {200, "e"}}, {{200, "abcde"}}},
      {"a long gap splits the read", {{0, "ab"}, {200, "cde"}}, {{150, "ab"}, {350, "cde"}}},
      {"more than two reads at once lose nothing", {{0, "abcdefghijkl"}}, {{0, "abcde"}, {0, "fghij"}, {150, "kl"}}},
  };
  for (const auto& c : cases) {
    PortRig rig;
    for (const auto& [when, bytes] : c.delivered) {
      const QByteArray b = bytes;
      // The bytes are copied into the callback, and rig outlives the clock advance that runs it.
      rig.clock.callAfter(when, [&rig, b] { rig.port.deliver(b); });
    }
    rig.clock.advance(1000);
    EXPECT_EQ(rig.reads, c.reads) << c.what;
  }
}

// Bytes delivered before close are dropped, bytes delivered while closed are ignored, and
// reopening brings neither back.
TEST(SerialPortReads, AClosedPortHearsNothing) {
  PortRig rig;
  rig.port.deliver("ab");
  rig.port.close();
  rig.clock.advance(500);
  rig.port.deliver("abcde");
  rig.port.open();
  rig.clock.advance(500);
  EXPECT_TRUE(rig.reads.isEmpty());
}

TEST(SerialPortReads, ChunkDeliveryHandsOverEveryChunkAsItComes) {
  // The read limit and the silence rule play no part: a 12-byte burst is one
  // event of 12 bytes, and a receiver that takes less finds the rest waiting.
  VirtualClock clock;
  ScriptedPort port(clock);
  port.setDelivery(SerialPort::Delivery::Chunks);
  port.setReadLimit([] { return 5; });
  QList<QPair<long long, QByteArray>> events;
  int take = 64;
  port.onRxChar = [&] {
    uint8_t buf[64];
    // available() is taken before the read, so each event records how much was waiting, not how
    // much was taken.
    const int reported = port.available();
    const int n = port.read(buf, take);
    events.append({clock.nowMs(), QByteArray(reinterpret_cast<char*>(buf), n) + "/" + QByteArray::number(reported)});
  };
  port.open();
  clock.callAfter(0, [&] { port.deliver("abcdefghijkl"); });
  clock.callAfter(10, [&] { port.deliver("m"); });
  // With take = 2, "nop" reports 3 and reads "no"; the waiting "p" then comes out with "q" at 420
  // as "pq/2".
  clock.callAfter(400, [&] { take = 2; port.deliver("nop"); });
  clock.callAfter(420, [&] { port.deliver("q"); });
  clock.advance(1000);
  EXPECT_EQ(events, (QList<QPair<long long, QByteArray>>{
                        {0, "abcdefghijkl/12"}, {10, "m/1"}, {400, "no/3"}, {420, "pq/2"}}));
  port.close();
  // Delivery to a closed port raises no event and leaves nothing waiting.
  port.deliver("xyz");
  EXPECT_EQ(events.size(), 4);
  EXPECT_EQ(port.available(), 0);
}

// Armed at 0, the timer fires at 100. Re-enabling at 50 or setting the same interval does not
// restart it, while setInterval(40) at 110 does, so it fires at 150 and 190 before the clock stops
// at 210.
TEST(VirtualTimers, EnablingARunningTimerDoesNotRestartIt) {
  VirtualClock clock;
  auto t = clock.createTimer("t", 100);
  QList<long long> fired;
  t->setOnTimer([&] { fired.append(clock.nowMs()); });
  t->setEnabled(true);
  clock.advance(50);
  t->setEnabled(true);   // no restart
  t->setInterval(100);   // the same interval: no restart either
  clock.advance(60);
  EXPECT_EQ(fired, QList<long long>({100}));
  t->setInterval(40);    // a new interval restarts it
  clock.advance(100);
  EXPECT_EQ(fired, QList<long long>({100, 150, 190}));
  t->setEnabled(false);
  clock.advance(1000);
  EXPECT_EQ(fired.size(), 3);
}

// Each handler disables its own timer, so each fires once: b at 10, the call at 20, then a and c
// tied at 30 in the order they were enabled.
TEST(VirtualTimers, DueTimersFireInTimeOrderAndTiesInArmingOrder) {
  VirtualClock clock;
  QStringList order;
  auto a = clock.createTimer("a", 30), b = clock.createTimer("b", 10), c = clock.createTimer("c", 30);
  a->setOnTimer([&] { order << "a"; a->setEnabled(false); });
  b->setOnTimer([&] { order << "b"; b->setEnabled(false); });
  c->setOnTimer([&] { order << "c"; c->setEnabled(false); });
  a->setEnabled(true);
  c->setEnabled(true);
  b->setEnabled(true);
  clock.callAfter(20, [&] { order << "call"; });
  clock.advance(100);
  EXPECT_EQ(order, QStringList({"b", "call", "a", "c"}));
}

// "description|patterns" pairs become "description (patterns)", with ';' between patterns turned
// into a space; an empty filter gives no entries.
TEST(OpenDialog, FiltersAreWrittenTheToolkitsWay) {
  struct Case {
    QString filter;
    QStringList names;
  } cases[] = {
      {"hex файлы|*.hex", {"hex файлы (*.hex)"}},
      {"images|*.hex;*.bin|all|*.*", {"images (*.hex *.bin)", "all (*.*)"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(QtNameFilters(c.filter), c.names) << c.filter.toStdString();
}

// The Qt dialog, accepted or cancelled as it opens: a name left in its name
// box comes back whole, whether such a file exists or not.
TEST(OpenDialog, TheNameInTheBoxComesBackAsItStands) {
  QTemporaryDir dir;
  // Filter index 2 selects the second pair, "hex файлы", as the checks below expect.
  const OpenFileRequest request{"    OPEN", " -> ВЫБЕРИТЕ ФАЙЛ С ПРОШИВКОЙ...", "all|*.*|hex файлы|*.hex", 2, dir.path()};
  for (const bool accept : {true, false}) {
    SCOPED_TRACE(accept ? "accepted" : "cancelled");
    QString title, filter, folder;
    bool refusedToClose = false;
    QTimer poke;
    // Every 10 ms the timer looks for the modal dialog that execute has opened and records its
    // title, filter and folder the first time it finds it.
    QObject::connect(&poke, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!box) return;
      auto* shown = qobject_cast<QFileDialog*>(box);
      if (!shown || !title.isEmpty()) {
        refusedToClose = true; // a complaint, or still open after the first answer: give up
        box->reject();
        return;
      }
      title = shown->windowTitle();
      filter = shown->selectedNameFilter();
      folder = shown->directory().path();
      // Answered from a call of its own: a complaint the answer brings up must
      // not find this handler still running.
      QTimer::singleShot(0, box, [box, accept] { accept ? box->accept() : box->reject(); });
    });
    poke.start(10);
    QtOpenFileDialog dialog;
    // execute blocks in the dialog's modal loop, and only the poke timer can close it.
    const std::optional<QString> chosen = dialog.execute(request);
    EXPECT_FALSE(refusedToClose);
    EXPECT_EQ(title, "    OPEN");
    EXPECT_EQ(filter, "hex файлы (*.hex)");
    EXPECT_EQ(QDir(folder), QDir(dir.path()));
    if (accept) {
      // An accepted dialog returns the name from the name box joined to the folder, even though no
      // such file exists.
      EXPECT_EQ(chosen, QDir(dir.path()).filePath(" -> ВЫБЕРИТЕ ФАЙЛ С ПРОШИВКОЙ..."));
    } else {
      EXPECT_EQ(chosen, std::nullopt);
    }
  }
}
