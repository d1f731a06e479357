// Whatever comes back on the line, edition V.1.02 neither crashes nor hangs:
// random replies of every length, with and without a valid CRC and with
// every function code it knows, to every kind of request its window sends.
// The sanitizers watch every byte read.
#include "test_v102_rig.h"

#include <QRandomGenerator>
#include <QTabWidget>

using namespace tavir;
using namespace tavir::test;

TEST(V102BadReplies, RandomRepliesToEveryRequestKindEndTheirTransaction) {
  V102Rig rig;
  rig.bridge.lineTimeMs = 0;
  QRandomGenerator random(20261212); // fixed: a failure can be replayed
  rig.port.onWritten = [&](const QByteArray&) {
    const int pieces = static_cast<int>(random.bounded(1, 4));
    for (int p = 0; p < pieces; ++p) {
      QByteArray reply(static_cast<int>(random.bounded(0, 120)), Qt::Uninitialized);
      for (auto& b : reply) b = static_cast<char>(random.bounded(256));
      if (reply.size() > 1) reply[1] = "\x03\x06\x10\x41\x83\x86\x90\x05"[random.bounded(8)];
      if (reply.size() > 2 && random.bounded(2)) reply[2] = static_cast<char>(reply.size() - 5);
      if (random.bounded(2)) reply = withCrc(reply.left(reply.size() - 2 < 0 ? 0 : reply.size() - 2));
      rig.clock.callAfter(1 + 60 * p, [&, reply] { rig.port.deliver(reply); });
    }
  };
  auto* pages = rig.form.findChild<QTabWidget*>("TePageControl1");
  ASSERT_NE(pages, nullptr);
  const struct {
    const char* control;
    int page;
  } controls[] = {{"TeButton11", 0}, {"TeButton14", 0},           {"TeButton2", 0},  {"TeButton1", 0},
                  {"TeButton7", 0},  {"TeButton8", 0},            {"TeButton3", 2},  {"TeButton5", 2},
                  {"TeButton6", 2},  {"TeButton19", 2},           {"TeButton4", 2},  {"Frame21.TeButton1", 1}};
  for (int i = 0; i < 400; ++i) {
    const auto& c = controls[random.bounded(static_cast<int>(std::size(controls)))];
    pages->setCurrentIndex(c.page);
    rig.click(c.control);
    ASSERT_TRUE(rig.advanceUntil(
        [&] {
          auto& l = rig.form.link();
          return !l.Timer1().enabled() && !l.Timer7().enabled();
        },
        60000))
        << "a transaction did not end after " << c.control;
    rig.advance(500); // the steps and re-reads a reply may start
  }
  EXPECT_TRUE(rig.groupsEnabled());
  EXPECT_GT(rig.port.written.size(), 300); // the clicks reached the line
}
