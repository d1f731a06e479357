/*
 * Holds the programming page's layout as tables, each a function-local static built on its first
 * call and shared afterwards. Rows and marks name their group by a group-box object name from this
 * file, so the page can place them by name. marks() derives the loop headings from the first
 * group's columns. controlName and loopTypeLabel compute the object names the page later finds its
 * controls and labels by.
 */
#include "window/programming_layout.h"

#include "common/texts.h"
#include "common/register_map.h"

namespace tavir::prog {

namespace {
// Group-box object names; a row or mark naming a group not listed in groups() has no box to stand
// in.
constexpr const char* kLoops = "TeGroupBox6";
constexpr const char* kExtra = "TeGroupBox9";
constexpr const char* kType = "TeGroupBox10";
constexpr const char* kPcn = "TeGroupBox7";
constexpr const char* kNotify = "TeGroupBox8";
constexpr const char* kIndication = "TeGroupBox13";

// Options valued 0, 1, 2 ... in caption order.
std::vector<Option> counted(const QStringList& captions, uint16_t first = 0) {
  std::vector<Option> out;
  // With first = 1, three captions get the values 1, 2 and 3.
  for (int i = 0; i < captions.size(); ++i) out.push_back({static_cast<uint16_t>(first + i), captions[i]});
  return out;
}
// The single option of every check-box row: value 1, written when the box is turned on.
const std::vector<Option> kCheckBox = {{1, QString()}};
} // namespace

const std::vector<Group>& groups() {
  // The loops group must stay first: marks() and the page's splitter take it by front().
  static const std::vector<Group> g = {
      {kLoops, text::kProgLoopsGroup, {24, 3, 337, 409}, {196, 230, 264, 298}, 100, 180},
      {kExtra, text::kProgExtraGroup, {24, 415, 337, 95}, {298}, 0, 280},
      {kType, text::kProgTypeGroup, {384, 3, 337, 92}, {298}, 10, 0},
      {kPcn, text::kProgPcnGroup, {384, 98, 337, 140}, {298}, 170, 150},
      {kNotify, text::kProgNotifyGroup, {384, 241, 337, 150}, {256, 298}, 150, 230},
      {kIndication, text::kProgIndicationGroup, {384, 395, 337, 61}, {298}, 150, 140},
  };
  return g;
}

const std::vector<OptionRow>& rows() {
  using enum Kind;
  using enum Rule;
  using enum Action;
  // Radio rows sharing the prefix RB_A start at 0, 3, 7, 10 and 13 within each loop's block of 16
  // numbers, so a row's options must end before the next row's first number for the names to stay
  // distinct. For example, loop 3 (column 2) of the acknowledge row reads register kAcknowledge1 +
  // 2, and its option 1 is named RB_A33 (0 + 2 × 16 + 1).
  static const std::vector<OptionRow> r = {
      // Loop columns: loop n uses the n-th register of the range; the names of
      // one loop's radio options follow on, each loop 16 numbers further.
      {kLoops, Check, CheckedIfOne, Latch, reg::kLatchOff1, 4, 1, "CB_A", 1, 1, {text::kProgLatchRow},
       text::kProgLatchHint, {}, kCheckBox, 52},
      {kLoops, Radio, Exact, PlainWrite, reg::kAcknowledge1, 4, 1, "RB_A", 0, 16, {text::kProgAcknowledgeRow}, {}, {},
       counted(text::kProgAcknowledgeOptions), 74},
      {kLoops, Check, CheckedIfOne, PlainWrite, reg::kRequery1, 4, 1, "CB_B", 1, 1, {text::kProgRequeryRow}, {}, {},
       kCheckBox, 128},
      {kLoops, Radio, Exact, PlainWrite, reg::kAsptDelay1, 4, 1, "RB_A", 3, 16, text::kProgAsptDelayRow, {}, {},
       counted(text::kProgAsptDelayOptions), 148},
      {kLoops, Radio, Exact, PlainWrite, reg::kIndicatorMode1, 4, 1, "RB_A", 7, 16, {text::kProgIndicatorRow}, {}, {},
       counted(text::kProgIndicatorOptions), 230},
      {kLoops, Radio, Exact, PlainWrite, reg::kArmingDelay1, 4, 1, "RB_A", 10, 16, text::kProgArmingDelayRow, {}, {},
       counted(text::kProgLoopDelayOptions), 286},
      {kLoops, Radio, Exact, PlainWrite, reg::kAlarmDelay1, 4, 1, "RB_A", 13, 16, text::kProgAlarmDelayRow, {}, {},
       counted(text::kProgLoopDelayOptions), 342},
      // "ПЦН-НОРМА": 0 closed, anything else open.
      {kPcn, Radio, ZeroOrOther, PlainWrite, reg::kPcnFireMode, 1, 0, "RB_B", 0, 0, text::kProgPcnFireRow, {}, {},
       counted(text::kProgPcnOptions), 20},
      {kPcn, Radio, ZeroOrOther, PlainWrite, reg::kPcnAllDisarmed, 1, 0, "RB_B", 2, 0, text::kProgPcnDisarmedRow, {},
       {}, counted(text::kProgPcnOptions), 60},
      {kPcn, Radio, ZeroOrOther, PlainWrite, reg::kPcnAlarmDelay, 1, 0, "RB_B", 4, 0, text::kProgPcnDelayRow, {}, {},
       counted(text::kProgPcnOptions), 100},
      // Notification: fire column, then the security column eight registers on.
      {kNotify, Radio, Exact, PlainWrite, reg::kFireNotifyMode, 2, reg::kSecurityNotifyMode - reg::kFireNotifyMode,
       "RB_C", 0, 5, text::kProgNotifyModeRow, {}, {}, counted(text::kProgNotifyModeOptions), 20},
      {kNotify, Radio, Exact, PlainWrite, reg::kFireNotifyDuration, 2,
       reg::kSecurityNotifyDuration - reg::kFireNotifyDuration, "RB_C", 3, 5, text::kProgNotifyDurationRow, {}, {},
       counted(text::kProgNotifyDurationOptions, 1), 80},
      {kNotify, Check, CheckedIfOne, PlainWrite, reg::kFireNotifySoundKey, 2,
       reg::kSecurityNotifySoundKey - reg::kFireNotifySoundKey, "CB_C", 1, 1, {text::kProgNotifySoundKeyRow}, {}, {},
       kCheckBox, 122},
      {kExtra, Check, CheckedIfNonZero, PlainWrite, reg::kSoundBlocked, 1, 0, "CB_D", 0, 0,
       {text::kProgSoundBlockedRow}, {}, text::kProgSoundBlockedHint, kCheckBox, 20},
      {kExtra, Check, CheckedIfNonZero, PlainWrite, reg::kSoundOffWhenLocked, 1, 0, "CB_D", 1, 0,
       {text::kProgSoundOffLockedRow}, {}, text::kProgSoundOffLockedHint, kCheckBox, 44},
      {kExtra, Check, CheckedIfNonZero, PlainWrite, reg::kExternalInputControl, 1, 0, "CB_D", 2, 0,
       {text::kProgExternalInputRow}, {}, text::kProgExternalInputHint, kCheckBox, 68},
      // One line per device type, the type's name as its option caption.
      {kType, Radio, Exact, DeviceType, reg::kDeviceType, 1, 0, "RB_D", 0, 0, {}, {}, {},
       counted(text::kProgDeviceTypeOptions, reg::kType0001), 20},
      {kIndication, Radio, ZeroOrOther, PlainWrite, reg::kDisarmedIndication, 1, 0, "RB_E", 1, 0,
       {text::kProgIndicationRow}, {}, {},
       {{1, text::kProgIndicationOptions[0]}, {0, text::kProgIndicationOptions[1]}}, 18},
  };
  return r;
}

const std::vector<Mark>& marks() {
  static const std::vector<Mark> m = [] {
    std::vector<Mark> out;
    const auto& loops = groups().front();
    // Heading and type label centred over their loop's column, each a column
    // pitch wide: as wide as they can be without overlapping the next loop's.
    const int pitch = loops.columnX[1] - loops.columnX[0];
    for (int n = 0; n < 4; ++n) {
      // With columns at 196 and 230 the pitch is 34, so loop 1's labels span 196 + 8 - 17 = 187 to
      // 221, centred on its 16-pixel control at 204.
      const int x = loops.columnX[n] + kControlSize / 2 - pitch / 2;
      out.push_back({kLoops, {}, text::progLoopHeading(n + 1), {x, 16, pitch, 14}, Qt::AlignCenter});
      // The loop-type label under each heading; the decoder writes it.
      out.push_back({kLoops, loopTypeLabel(n), text::kProgLoopTypeUnknown, {x, 32, pitch, 14}, Qt::AlignCenter});
    }
    // Defaults of the duration row: fire unlimited, security five minutes.
    out.push_back({kNotify, {}, text::kProgDefaultMark, {256 + 18, 80, 10, 14}});
    // The security mark sits 18 pixels right of its column at 298, just past the 16-pixel control,
    // and one line (17) lower than the fire mark, on the duration row's second option.
    out.push_back({kNotify, {}, text::kProgDefaultMark, {298 + 18, 80 + kLineHeight, 10, 14}});
    return out;
  }();
  return m;
}

const std::vector<Button>& buttons() {
  // TeButton2 has no caption (the page gives it an icon) and is skipped for editions without the
  // sound-reset button; an edition's variant can move BUTT_A2.
  static const std::vector<Button> b = {
      {"TeButton2", QString(), text::kSoundResetHint, {387, 473, 33, 33}},
      {"BUTT_A2", text::kRequestButtonAtStart, text::kProgReadHint, {419, 473, 158, 33}},
      {"BUTT_A3", text::kProgFactoryReset, text::kProgFactoryResetHint, {592, 473, 127, 33}},
  };
  return b;
}

const std::vector<uint16_t>& decodeOrder() {
  static const std::vector<uint16_t> order = [] {
    // Each register listed must have a row, since the page looks every one up with map::at, which
    // throws for a register without controls.
    std::vector<uint16_t> o = {reg::kDeviceType};
    for (uint16_t first : {reg::kAcknowledge1, reg::kRequery1, reg::kIndicatorMode1, reg::kAsptDelay1,
                           reg::kArmingDelay1, reg::kAlarmDelay1, reg::kLatchOff1})
      for (uint16_t n = 0; n < 4; ++n) o.push_back(first + n);
    // Both runs are inclusive, so every register between their ends must belong to a row too.
    for (uint16_t r = reg::kPcnFireMode; r <= reg::kDisarmedIndication; ++r) o.push_back(r);
    for (uint16_t r = reg::kSecurityNotifyMode; r <= reg::kExternalInputControl; ++r) o.push_back(r);
    return o;
  }();
  return order;
}

// marks() names the loop type labels with this function, so the page's lookups through the same
// call find them.
QString loopTypeLabel(int loop) { return QStringLiteral("LB_A%1").arg(loop + 1); }

QString controlName(const OptionRow& row, int column, int option) {
  // For example, the notification mode row's security column (column 1), option 2, is named RB_C +
  // (0 + 1 × 5 + 2) = RB_C7.
  return QString::fromLatin1(row.prefix) + QString::number(row.firstNumber + column * row.numberStride + option);
}

} // namespace tavir::prog
