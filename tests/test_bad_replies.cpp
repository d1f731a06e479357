// Whatever comes back on the line, the program neither crashes nor hangs:
// random replies of every length, with and without a valid CRC, to every kind
// of request the window sends. The sanitizers watch every byte read.
#include "test_window_rig.h"

#include <QRandomGenerator>
#include <QTabWidget>

using namespace tavir;
using namespace tavir::test;

namespace {

struct Control {
  const char* control;
  int page;
};

// Random replies to clicks on the given controls of an edition's window.
void hammer(const EditionSetup& edition, const std::vector<Control>& controls) {
  WindowRig rig(true, edition);
  rig.bridge.lineTimeMs = 0;
  QRandomGenerator random(20261212); // fixed: a failure can be replayed
  rig.port.onWritten = [&](const QByteArray&) {
    QByteArray reply(static_cast<int>(random.bounded(0, 200)), Qt::Uninitialized);
    for (auto& b : reply) b = static_cast<char>(random.bounded(256));
    if (reply.size() > 1) reply[1] = "\x03\x06\x10\x83\x86\x90\x05"[random.bounded(7)];
    if (reply.size() > 2 && random.bounded(2)) reply[2] = static_cast<char>(reply.size() - 5);
    if (random.bounded(2)) reply = withCrc(reply.left(reply.size() - 2 < 0 ? 0 : reply.size() - 2));
    rig.clock.callAfter(1, [&, reply] { rig.port.deliver(reply); });
  };
  auto* pages = rig.find<QTabWidget>("TePageControl1");
  for (int i = 0; i < 600; ++i) {
    const auto& c = controls[random.bounded(static_cast<int>(controls.size()))];
    const char* b = c.control;
    pages->setCurrentIndex(c.page);
    rig.click(b);
    ASSERT_TRUE(rig.advanceUntil([&] {
      return !rig.form.link().Timer_Rx().enabled() && !rig.form.link().Timer_Programm().enabled() &&
             !rig.form.link().Timer_Wait().enabled();
    }, 60000)) << "a transaction did not end after " << b;
    EXPECT_EQ(rig.form.log().color(), LogColor::Blue);
  }
}

} // namespace

TEST(BadReplies, RandomRepliesToEveryRequestKindEndTheirTransaction) {
  hammer(editionV10301(), {{"BUTT_A1", 0}, {"BUTT_A7", 0}, {"BUTT_X2A", 0}, {"BUTT_B1", 0}, {"BUTT_A2", 1},
                           {"RB_A5", 1},   {"CB_B3", 1},   {"RB_D1", 1},    {"BUTT_A3", 1}, {"TeButton1", 2},
                           {"BUTT_K2", 2}, {"BUTT_K5", 2}, {"BUTT_K6", 2},  {"BUTT_K7", 2}, {"CB_E3", 2},
                           {"CB_F0", 2},   {"CB_G0", 2}});
}

TEST(BadReplies, TheSameForEditionV103) {
  hammer(editionV103(), {{"BUTT_A1", 0}, {"BUTT_A8", 0}, {"BUTT_A2", 1}, {"RB_A5", 1}, {"RB_D2", 1},
                         {"BUTT_K1", 2}, {"BUTT_K5", 2}, {"BUTT_K6", 2}});
}
