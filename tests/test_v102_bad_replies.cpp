// Whatever comes back on the line, edition V.1.02 neither crashes nor hangs:
// random replies of every length, with and without a valid CRC and with
// every function code it knows, to every kind of request its window sends.
// The sanitizers watch every byte read. A reply too short for what its
// request is decoded into is told in the log and fills nothing.
#include "test_v102_keys.h"
#include "test_v102_rig.h"
#include "test_v102_shown.h"

#include "common/register_map.h"
#include "common/texts.h"

#include <QFile>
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

namespace {

// A function-03 reply of n registers, each holding value, whose byte count
// says byteCount (by default, what the registers take).
QByteArray registersReply(int n, uint16_t value, int byteCount = -1) {
  QByteArray f = bytes({247, 0x03, byteCount < 0 ? 2 * n : byteCount});
  for (int k = 0; k < n; ++k) f.append(static_cast<char>(value >> 8)).append(static_cast<char>(value & 0xFF));
  return withCrc(f);
}

// The echo of a write, or its first `kept` bytes under a CRC of their own.
QByteArray echo(uint16_t reg, uint16_t value, int kept = 6) {
  return withCrc(SimPanel::request(247, 0x06, reg, value).left(kept));
}

QByteArray keyEcho(int kept = 6) { return withCrc(bytes({247, 0x10, 0, reg::kDecoderKey, 0, 8}).left(kept)); }

void showAnswered(V102Rig& rig, int tab) {
  rig.showTab(tab);
  rig.finishExchange();
  rig.advance(3000); // the tab's own reads, one after the other
}

struct DecoderCase {
  const char* what;
  int tab; // shown first, its own reads answered by the panel
  std::function<void(V102Rig&)> send;
  QByteArray reply;
  bool whole; // the reply carries everything its decoder reads
  std::function<bool(V102Rig&)> acted; // what the decoder does with it, seen from outside
  // A cut write echo no longer echoes the write: the reply check refuses it
  // before any decoder sees it, as any echo that does not match.
  bool refusedAsNoEcho = false;
};

QString gridCell(V102Rig& rig, int row) { return rig.form.statusPage->TeStringGrid1->item(row, 2)->text(); }

bool blockReadFollows(V102Rig& rig) {
  rig.advance(500);
  const reg::Block& block = reg::kParameterBlockV102;
  return rig.wire().last() == hex(SimPanel::request(247, 0x03, block.first, block.count));
}

} // namespace

TEST(V102BadReplies, AReplyShorterThanItsDecoderReadsIsToldAndFillsNothing) {
  auto click = [](const char* name) { return [name](V102Rig& r) { r.click(name); }; };
  auto status = [](V102Rig& r) { return gridCell(r, 0) == "  ТАВИР - 4И-02(03)"; };
  auto diagnostic = [](V102Rig& r) { return r.log().last() == "   : ВКЛЮЧЕН РЕЖИМ КОНТРОЛЯ ИНДИКАЦИИ."; };
  auto calibrationRead = [](V102Rig& r) {
    r.form.Frame61->setEnabled(true); // as whenever the form enables it
    r.click("Frame61.TeButton5");
  };
  auto calibration = [](V102Rig& r) { return r.form.Frame61->TeMemo1->text() == " 129"; };
  auto loopTypes = [](V102Rig& r) {
    return r.form.Frame21->LoopTypes[0]->text() != text::kProgLoopTypeUnknown && blockReadFollows(r);
  };
  auto parameters = [](V102Rig& r) { return r.form.state().ParamsLoading == 0; };
  auto sessionKey = [](V102Rig& r) { return r.form.encryptor->keys().SessionKey[0] == 0x81; };
  auto speed = [](V102Rig& r) { return !r.question.asked.isEmpty(); };
  auto addressWrite = [](V102Rig& r) {
    r.form.interfaceGroup->TeSpinEdit2->setValue(12);
    r.click("TeButton1");
  };
  auto address = [](V102Rig& r) { return r.form.state().DeviceAddress == 12; };
  auto keySaved = [](V102Rig& r) { return QFile::exists(keyFilePath(r.keyDir)); };
  auto exception = [](V102Rig& r) { return r.log().last().startsWith("   : ОШИБКА."); };

  const DecoderCase cases[] = {
      {"status, no register", 0, click("TeButton11"), registersReply(0, 0x81), false, status},
      {"status, 12 registers", 0, click("TeButton11"), registersReply(12, 9), false, status},
      {"status, 13 registers", 0, click("TeButton11"), registersReply(13, 9), true, status},
      {"status, 14 registers", 0, click("TeButton11"), registersReply(14, 9), true, status},
      {"status, byte count 28 over 12 registers", 0, click("TeButton11"), registersReply(12, 9, 28), false, status},
      {"status, byte count 2 over 14 registers", 0, click("TeButton11"), registersReply(14, 9, 2), false, status},
      {"diagnostics, no register", 0, click("TeButton2"), registersReply(0, 0x81), false, diagnostic},
      {"diagnostics, byte count 2, no register", 0, click("TeButton2"), registersReply(0, 0x81, 2), false,
       diagnostic},
      {"diagnostics, 1 register", 0, click("TeButton2"), registersReply(1, 0x81), true, diagnostic},
      {"calibration, no register", 3, calibrationRead, registersReply(0, 0x81), false, calibration},
      {"calibration, 1 register", 3, calibrationRead, registersReply(1, 0x81), true, calibration},
      {"loop types, no register", 0, [](V102Rig& r) { r.showTab(1); }, registersReply(0, 0x0F), false, loopTypes},
      {"loop types, 1 register", 0, [](V102Rig& r) { r.showTab(1); }, registersReply(1, 0x0F), true, loopTypes},
      {"parameter block, 34 registers", 1, click("Frame21.TeButton1"), registersReply(34, 1), false, parameters},
      {"parameter block, 35 registers", 1, click("Frame21.TeButton1"), registersReply(35, 1), true, parameters},
      {"session key, 3 registers", 2, click("TeButton5"), registersReply(3, 0x8181), false, sessionKey},
      {"session key, byte count 8 over 3 registers", 2, click("TeButton5"), registersReply(3, 0x8181, 8), false,
       sessionKey},
      {"session key, 4 registers", 2, click("TeButton5"), registersReply(4, 0x8181), true, sessionKey},
      {"speed echo, 5 of its 6 bytes", 0, [](V102Rig& r) { r.pickPanelSpeed(5); }, echo(reg::kLineSpeed, 6, 5),
       false, speed, true},
      {"speed echo, whole", 0, [](V102Rig& r) { r.pickPanelSpeed(5); }, echo(reg::kLineSpeed, 6), true, speed},
      {"address echo, 5 of its 6 bytes", 0, addressWrite, echo(reg::kSlaveAddress, 12, 5), false, address, true},
      {"address echo, whole", 0, addressWrite, echo(reg::kSlaveAddress, 12), true, address},
      {"latch echo, 4 of its 6 bytes", 1, click("Frame21.TeCheckBox6"), echo(reg::kLatchOff1, 1, 4), false,
       blockReadFollows, true},
      {"latch echo, whole", 1, click("Frame21.TeCheckBox6"), echo(reg::kLatchOff1, 1), true, blockReadFollows},
      {"key install echo, 4 of its 6 bytes", 2, click("TeButton3"), keyEcho(4), false, keySaved},
      {"key install echo, whole", 2, click("TeButton3"), keyEcho(), true, keySaved},
      {"exception without its code", 0, click("TeButton2"), withCrc(bytes({247, 0x83})), false, exception},
      {"exception", 0, click("TeButton2"), withCrc(bytes({247, 0x83, 7})), true, exception},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    V102Rig rig;
    rig.question.answer = false;
    if (c.tab != 0) showAnswered(rig, c.tab);
    sendAndReply(rig, [&] { c.send(rig); }, c.reply);
    const int sent = static_cast<int>(rig.port.written.size());
    const QStringList before = everythingShown(rig);
    rig.finishExchange();
    if (c.whole) {
      EXPECT_FALSE(rig.log().contains(text::kBadLength)) << rig.log().join(" | ").toStdString();
      EXPECT_TRUE(c.acted(rig));
      continue;
    }
    EXPECT_TRUE(rig.log().value(1).startsWith("RX : " + hex(c.reply).left(20)));
    const QString failed = c.refusedAsNoEcho ? text::kError : text::kBadLength;
    // once, after the reply's dump; only a key install says more after it:
    // where the key it sent is kept
    const QStringList after = rig.log().mid(rig.log().indexOf(failed) + 1);
    EXPECT_TRUE(after.isEmpty() || after == QStringList{text::kPendingKeyKept}) << after.join(" | ").toStdString();
    EXPECT_EQ(rig.log().count(failed), 1);
    EXPECT_EQ(changes(before, everythingShown(rig)), QStringList());
    EXPECT_TRUE(rig.groupsEnabled());
    EXPECT_FALSE(c.acted(rig));
    rig.advance(3000);
    EXPECT_EQ(rig.port.written.size(), sent) << "nothing follows: " << rig.wire().join(" | ").toStdString();
  }
}
