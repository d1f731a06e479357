// Status block to grid texts, straight from the reply bytes.
#include "common/texts.h"
#include "test_link_rig.h"
#include "common/register_map.h"
#include "window/status_decoder.h"

#include <gtest/gtest.h>
#include <map>

using namespace tavir;
using namespace tavir::test;

namespace {

// Fake grid sink that keeps the last text for each (grid, row) in cells, so a test can tell a cell
// that was never written from one written with an empty text. It also appends a tag such as "A5"
// or "B10" for each call to order, so the whole write sequence can be compared as one string.
struct RecordingGrids : StatusGrids {
  void setValue(Grid g, int row, const QString& t) override {
    cells[{g, row}] = t;
    order.append(QString("%1%2").arg(g == A ? 'A' : 'B').arg(row));
  }
  std::map<std::pair<int, int>, QString> cells;
  QStringList order;
};

// Fifteen registers that decode without a complaint: register 0 holds type 8, registers 3 and 8 to
// 11 hold code 3, and the rest are zero. Each case changes one register from this base, so a
// failure points at that register alone.
std::vector<uint16_t> healthyBlock() {
  std::vector<uint16_t> r(15, 0);
  r[0] = 8;
  r[3] = 3;
  r[8] = 3;
  r[9] = 3;
  r[10] = 3;
  r[11] = 3;
  return r;
}

struct Decoded {
  uint8_t kind;
  RecordingGrids grids;
  RecordingLog log;
};

// The reply bytes go into a fresh LinkState's FrameBuffer, and RxCount is set to their number, as
// if they had just been received. The log is cleared first, so the expectations see only the lines
// this one decode writes.
Decoded decode(const QByteArray& reply) {
  LinkState s;
  std::copy(reply.begin(), reply.end(), s.FrameBuffer.begin());
  s.RxCount = static_cast<uint16_t>(reply.size());
  Decoded d;
  d.log.lines.clear();
  d.kind = DecodeStatus(s, d.grids, d.log);
  return d;
}

// Lets each case state register values instead of bytes; readReply builds the read reply for
// address 247 around them.
Decoded decodeRegs(const std::vector<uint16_t>& regs) { return decode(readReply(247, regs)); }

} // namespace

// Every refused reply must give rkFailed, exactly one log line and no cell write. The status tab
// relies on this to keep the last good texts shown.
TEST(DecodeStatus, RefusedRepliesTouchNoCell) {
  struct Case {
    const char* what;
    std::vector<uint16_t> regs;
    QString line;
  };
  // 7 and 11 fall just outside the accepted types 8 to 10. 264 is 0x0108, whose low byte is 8, so
  // that case shows the whole word is compared.
  auto typed = [](uint16_t t) {
    auto r = healthyBlock();
    r[0] = t;
    return r;
  };
  // Fifteen registers give a byte count of 30; the block with one register fewer gives 28.
  auto shortBlock = healthyBlock();
  shortBlock.pop_back(); // byte count 28
  const Case cases[] = {
      {"type 264", typed(264), text::kBadDeviceId},     {"type 7", typed(7), text::kBadDeviceId},
      {"type 11", typed(11), text::kBadDeviceId},       {"byte count 28", shortBlock, text::kBadLength},
  };
  for (const auto& c : cases) {
    auto d = decodeRegs(c.regs);
    EXPECT_EQ(d.kind, rkFailed) << c.what;
    EXPECT_EQ(d.log.lines, QStringList({c.line})) << c.what;
    EXPECT_TRUE(d.grids.cells.empty()) << c.what;
  }
  // The byte count is looked at before the type.
  auto both = typed(264);
  both.pop_back();
  EXPECT_EQ(decodeRegs(both).log.lines, QStringList({text::kBadLength}));
}

// Registers 7 and 12 are bit fields, so several cases share one value and check different rows of
// grid B or of rows A8 to A11.
TEST(DecodeStatus, CellTextsByRegister) {
  struct Case {
    const char* what;
    int reg;
    uint16_t value;
    StatusGrids::Grid grid;
    int row;
    QString expected; // empty: the cell is not written
  };
  using G = StatusGrids;
  const Case cases[] = {
      {"type 8", 0, 8, G::A, 0, "  ТАВИР-4И(-00,-01)"},
      {"type 9", 0, 9, G::A, 0, "  ТАВИР-4И(-02,-03)"},
      {"type 10", 0, 10, G::A, 0, "  ТАВИР-4И(-04)"},
      {"loop 1 high byte ignored", 3, 0x0103, G::A, 1, "  норма"},
      {"loop 1 unknown code", 3, 7, G::A, 1, "  - ?!"},
      {"loop 1 no data", 3, 0, G::A, 1, "  - ?"},
      {"loop 2 short", 4, 1, G::A, 2, "  КЗ"},
      {"loop 3 re-query", 5, 6, G::A, 3, "  перезапрос"},
      {"loop 4 disarmed", 6, 129, G::A, 4, "  снято с охраны"},
      {"loop 4 arming failed", 6, 135, G::A, 4, "  не взятие"},
      {"loop 4 above security codes", 6, 136, G::A, 4, "  - ?!"},
      {"external input fault", 11, 6, G::A, 5, "  неисправность"},
      {"case tamper alarm", 8, 6, G::A, 6, "  тревога"},
      {"case tamper other", 8, 5, G::A, 6, "  - ?!"},
      {"mains fault", 10, 6, G::B, 10, "  неисправность"},
      {"battery no data", 9, 0, G::B, 11, "  - ?"},
      {"ПЦН-ПОЖАР closed", 7, 0x0400, G::B, 2, "  замкн."},
      {"ОПОВЕЩЕНИЕ-ТРЕВОГА closed", 7, 0x1000, G::B, 8, "  замкн."},
      {"high bits 5..7 open all five", 7, 0xE000, G::B, 0, "  разомкн."},
      {"high bits 5..7 open all five", 7, 0xE000, G::B, 8, "  разомкн."},
      {"АСПТ1 pulsing", 7, 0x0002, G::B, 3, "  прерывисто - 1Гц"},
      {"АСПТ4 closed", 7, 0x0040, G::B, 6, "  замкн."},
      {"АСПТ field 3 keeps the cell", 7, 0x00FF, G::B, 3, ""},
      {"АСПТ field 3 keeps the cell", 7, 0x00FF, G::B, 6, ""},
      {"switches FFFF", 12, 0xFFFF, G::A, 8, "  ОХР.-80МС-ЗАД.ОХР.-ЗАД.ТР."},
      {"switches FFFF loop 4", 12, 0xFFFF, G::A, 11, "  ОХР.-80МС-ЗАД.ОХР.-ЗАД.ТР."},
      {"switches 0F0F", 12, 0x0F0F, G::A, 10, "  ОХР.-600МС-ЗАД.ОХР."},
      {"switches F0F0", 12, 0xF0F0, G::A, 9, "  ПОЖ.-АКТ.-БЕЗ ВН.-ЗАД.АСПТ"},
      {"switches 0", 12, 0, G::A, 8, "  ПОЖ.-ПАСС.-БЕЗ ВН."},
      {"SA1 11 SA2 10, loop 1", 12, 0x1011, G::A, 8, "  ОХР.-80МС-ЗАД.ТР."},
      {"SA1 11 SA2 10, loop 2", 12, 0x1011, G::A, 9, "  ПОЖ.-ПАСС.-БЕЗ ВН."},
      {"SA1 11 SA2 10, loop 4", 12, 0x1011, G::A, 11, "  ПОЖ.-ПАСС.-БЕЗ ВН."},
      {"fire loop with external", 12, 0x0200, G::A, 9, "  ПОЖ.-ПАСС.-С ВН."},
  };
  // Every case starts from a fresh healthy block, so only the named register differs. rkStatus and
  // an empty log are required even where the text is an unknown-code mark such as "- ?!".
  for (const auto& c : cases) {
    auto regs = healthyBlock();
    regs[c.reg] = c.value;
    auto d = decodeRegs(regs);
    EXPECT_EQ(d.kind, rkStatus) << c.what;
    EXPECT_TRUE(d.log.lines.isEmpty()) << c.what;
    auto it = d.grids.cells.find({c.grid, c.row});
    // Uses find instead of reading the map directly, so a missing cell is not silently created.
    // For 0x00FF the АСПТ rows B3 and B6 must stay unwritten and keep whatever they showed before.
    if (c.expected.isEmpty())
      EXPECT_EQ(it, d.grids.cells.end()) << c.what;
    else
      EXPECT_EQ(it == d.grids.cells.end() ? QString("<unwritten>") : it->second, c.expected) << c.what;
  }
}

// A7 and B9 are never written for a healthy block, and B7 and B8 come between B2 and B3. A change
// in write order fails here even when every text is right.
TEST(DecodeStatus, WritesCellsInDisplayOrder) {
  auto d = decodeRegs(healthyBlock());
  EXPECT_EQ(d.grids.order.join(' '), "A0 A1 A2 A3 A4 A5 A6 A8 A9 A10 A11 B0 B1 B2 B7 B8 B3 B4 B5 B6 B10 B11");
}
