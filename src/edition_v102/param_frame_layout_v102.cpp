/*
 * Describes a parameter frame: four group boxes, the rows each holds with their register, value
 * rule and numbered controls per column, and the headings over the loop columns. fittedGroups
 * copies the fixed group geometry and moves captions and control columns right, as far as the
 * texts in the given font need. labels() then places the headings from the fitted loop group's
 * columns. The tables are built on first call and returned by reference.
 */
#include "edition_v102/param_frame_layout_v102.h"

#include "common/register_map.h"
#include "common/texts.h"

#include <algorithm>

namespace tavir::v102::frame2 {

namespace {
// Object names of the group boxes. Rows name their group by the same string, and fittedGroups
// matches them by comparing it.
constexpr const char* kLoops = "TeGroupBox2";
constexpr const char* kPcn = "TeGroupBox4";
constexpr const char* kNotify = "TeGroupBox5";
constexpr const char* kIndication = "TeGroupBox3";
} // namespace

const std::vector<Group>& groups() {
  // The loop group has four control columns, 40 apart. Each of the other three has a single column
  // at 288.
  static const std::vector<Group> g = {
      {kLoops, text::kProgLoopsGroup, {0, 16, 337, 409}, {176, 216, 256, 296}, 8, 104},
      {kPcn, text::kProgPcnGroup, {368, 16, 337, 139}, {288}, 16, 168},
      {kNotify, text::kFrameNotifyGroupV102, {368, 162, 337, 159}, {288}, 16, 168},
      {kIndication, text::kProgIndicationGroup, {368, 328, 337, 61}, {288}, 16, 168},
  };
  return g;
}

const std::vector<Row>& rows() {
  using enum Kind;
  using enum Rule;
  using enum Write;
  // In each row, every column lists as many control numbers as the row has values. Check rows have
  // one control per column; radio rows have two to four.
  static const std::vector<Row> r = {
      // The loop group, top to bottom; columns ШС1..ШС4.
      {kLoops, Check, NonZero, Latch, reg::kLatchOff1, {1}, {{6}, {7}, {8}, {9}}, {}, {text::kProgLatchRow}, 48},
      {kLoops, Radio, ExactOrNone, Plain, reg::kAcknowledge1, {0, 1, 2},
       {{1, 2, 3}, {16, 17, 18}, {31, 32, 33}, {46, 47, 48}}, text::kFrameAcknowledgeOptionsV102,
       {text::kProgAcknowledgeRow}, 72},
      {kLoops, Check, NonZero, Plain, reg::kRequery1, {1}, {{1}, {2}, {3}, {4}}, {}, {text::kProgRequeryRow}, 128},
      {kLoops, Radio, ExactOrNone, Plain, reg::kAsptDelay1, {0, 1, 2, 3},
       {{6, 7, 8, 9}, {21, 22, 23, 24}, {36, 37, 38, 39}, {51, 52, 53, 54}}, text::kFrameAsptDelayOptionsV102,
       text::kProgAsptDelayRow, 152},
      {kLoops, Radio, ExactOrKeep, Plain, reg::kIndicatorMode1, {0, 1, 2},
       {{5, 75, 4}, {20, 76, 19}, {35, 77, 34}, {50, 78, 49}}, text::kProgIndicatorOptions, {text::kProgIndicatorRow},
       232},
      {kLoops, Radio, ExactOrNone, Plain, reg::kArmingDelay1, {0, 1, 2},
       {{10, 11, 12}, {25, 26, 27}, {40, 41, 42}, {55, 56, 57}}, text::kProgLoopDelayOptions,
       text::kProgArmingDelayRow, 288},
      {kLoops, Radio, ExactOrNone, Plain, reg::kAlarmDelay1, {0, 1, 2},
       {{13, 14, 15}, {28, 29, 30}, {43, 44, 45}, {58, 59, 60}}, text::kProgLoopDelayOptions,
       text::kProgAlarmDelayRow, 344},
      // "ПЦН-НОРМА": closed for 0, open for anything else.
      {kPcn, Radio, ZeroOrOther, Plain, reg::kPcnFireMode, {0, 1}, {{67, 68}}, text::kProgPcnOptions,
       text::kProgPcnFireRow, 24},
      {kPcn, Radio, ZeroOrOther, Plain, reg::kPcnAllDisarmed, {0, 1}, {{69, 70}}, text::kProgPcnOptions,
       text::kProgPcnDisarmedRow, 64},
      {kPcn, Radio, ZeroOrOther, Plain, reg::kPcnAlarmDelay, {0, 1}, {{71, 72}}, text::kProgPcnOptions,
       text::kProgPcnDelayRow, 104},
      // "ОПОВЕЩЕНИЕ"; the duration's unlimited option stands last.
      {kNotify, Radio, ExactOrKeep, Plain, reg::kFireNotifyMode, {0, 1, 2}, {{65, 66, 73}},
       text::kProgNotifyModeOptions, text::kProgNotifyModeRow, 24},
      {kNotify, Radio, ExactOrKeep, Plain, reg::kFireNotifyDuration, {0, 2, 1}, {{64, 63, 74}},
       text::kFrameNotifyDurationOptionsV102, text::kFrameNotifyDurationRowV102, 80},
      {kNotify, Check, NonZero, Plain, reg::kFireNotifySoundKey, {1}, {{5}}, {}, {text::kFrameNotifySoundKeyRowV102},
       132},
      // Flashing, the default, above none.
      {kIndication, Radio, ZeroOrOther, Plain, reg::kDisarmedIndication, {1, 0}, {{62, 61}},
       text::kFrameIndicationOptionsV102, {text::kProgIndicationRow}, 20},
  };
  return r;
}

std::vector<Group> fittedGroups(const QFontMetrics& fm, int gap) {
  // A label measures its text by the rectangle it takes, which may round up
  // where the advance rounds down.
  auto widthOf = [&fm](const QString& text) {
    return std::max(fm.horizontalAdvance(text), fm.boundingRect(QRect(), Qt::TextSingleLine, text).width());
  };
  std::vector<Group> out = groups();
  std::vector<int> captionAt, controlsAt; // per group, where the texts let them stand
  for (const Group& g : out) {
    int titlesEnd = 0, checkTitlesEnd = 0, optionsWidth = 0;
    for (const Row& r : rows()) {
      if (QLatin1String(r.group) != QLatin1String(g.name)) continue;
      // A check box has no option captions: its title runs up to the controls.
      int& end = r.kind == Kind::Radio ? titlesEnd : checkTitlesEnd;
      for (const QString& line : r.title) end = std::max(end, g.titleX + widthOf(line));
      for (const QString& option : r.options) optionsWidth = std::max(optionsWidth, widthOf(option));
    }
    // A caption never moves left of its designed place. With titleX 8, a widest title of 120 and a
    // gap of 6, it goes to max(104, 134) = 134.
    const int caption = std::max(g.captionX, titlesEnd + gap);
    captionAt.push_back(caption);
    // The first column takes the largest of three positions: its designed distance after the
    // caption, the widest option after the caption, and past the widest check title. For the loop
    // group with caption 134 this gives 176 + 134 - 104 = 206, unless the texts need more.
    controlsAt.push_back(std::max({g.columnX.front() + caption - g.captionX, caption + optionsWidth + gap,
                                   checkTitlesEnd + gap}));
  }
  // Groups drawn alike move alike, the furthest any of them needs.
  for (size_t i = 0; i < out.size(); ++i)
    for (size_t j = 0; j < out.size(); ++j)
      if (out[j].captionX == out[i].captionX && out[j].columnX.front() == out[i].columnX.front()) {
        // The three side groups share caption 168 and column 288, so they line up. The loop group
        // matches only itself. The comparison reads the unshifted copy, so the result does not
        // depend on the order of the groups.
        captionAt[i] = std::max(captionAt[i], captionAt[j]);
        controlsAt[i] = std::max(controlsAt[i], controlsAt[j]);
      }
  for (size_t i = 0; i < out.size(); ++i) {
    // All columns of a group move by the same amount, so the loop pitch of 40 is kept.
    const int shift = controlsAt[i] - out[i].columnX.front();
    for (int& x : out[i].columnX) x += shift;
    out[i].captionX = captionAt[i];
  }
  return out;
}

std::vector<Label> labels(const Group& loops) {
  const QStringList heads = {QStringLiteral("TeLabel1"), QStringLiteral("TeLabel25"), QStringLiteral("TeLabel27"),
                             QStringLiteral("TeLabel28")};
  // Each as wide as a loop column and centred over its controls.
  const int pitch = loops.columnX[1] - loops.columnX[0];
  std::vector<Label> out;
  for (int n = 0; n < 4; ++n) {
    // Expects a group with at least four columns, as the loop group has. Each heading is as wide
    // as one pitch and centred on its control, so neighbouring headings meet without overlapping.
    const int x = loops.columnX[n] + kControlSize / 2 - pitch / 2;
    out.push_back({kLoops, heads[n], text::progLoopHeading(n + 1), {x, 16, pitch, 14}});
    // A second label under each heading, at y 32, shows the loop type and starts as unknown. Its
    // object names come from loopTypeLabels.
    out.push_back({kLoops, loopTypeLabels()[n], text::kProgLoopTypeUnknown, {x, 32, pitch, 14}});
  }
  return out;
}

const QStringList& loopTypeLabels() {
  static const QStringList names = {QStringLiteral("TeLabel57"), QStringLiteral("TeLabel58"),
                                    QStringLiteral("TeLabel59"), QStringLiteral("TeLabel60")};
  return names;
}

// For example, Radio 17 gives "TeRadioButton17" and Check 6 gives "TeCheckBox6".
QString controlName(Kind kind, int number) {
  return (kind == Kind::Radio ? QStringLiteral("TeRadioButton") : QStringLiteral("TeCheckBox")) +
         QString::number(number);
}

} // namespace tavir::v102::frame2
