// The "ПРОГРАММИРОВАНИЕ" page as data: its groups, and one row per register
// (or per range of loop registers) with the option values, the control
// names, the captions and where everything stands. The page builds itself,
// decodes the parameter block and writes clicks from these tables alone, so
// a register's control, its caption and its value can never drift apart.
#pragma once
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace tavir::prog {

enum class Kind { Radio, Check };

// How a register value read from the panel sets the row's controls.
enum class Rule {
  Exact,           // the option of that value; no option has it -> none checked
  ZeroOrOther,     // 0 -> the option of value 0, anything else -> the option of value 1
  CheckedIfOne,    // the check box is on for 1 only
  CheckedIfNonZero // the check box is on for anything but 0
};

// What a click does.
enum class Action {
  PlainWrite, // one function-06 write of the option's value
  Latch,      // on: write, then re-read the block; off: plain write of 0
  DeviceType  // the unlock word first, then register 0
};

struct Option {
  uint16_t value;
  QString caption; // empty for a check box
};

struct OptionRow {
  const char* group; // object name of the group box it stands in
  Kind kind;
  Rule rule;
  Action action;
  uint16_t reg;      // register of the first column
  int columns;       // loops 1..4, or the fire and security columns
  int regStride;     // register step from one column to the next
  const char* prefix;
  int firstNumber;   // name number of the first column's first option
  int numberStride;  // name number step from one column to the next
  QStringList caption;  // row caption lines at the left (none for the device type)
  QString captionHint;  // hint on the row caption
  QString controlHint;  // hint on the control(s)
  std::vector<Option> options; // a check box has one, the value it stands for when on
  int top;           // y of the row's first line within the group
};

struct Group {
  const char* name;
  QString caption;
  QRect geometry;          // within the page
  std::vector<int> columnX; // x of the option controls, one per column
  int optionCaptionX;      // x of the option captions
  int captionWidth;        // width of the row caption labels
};

// A label that is not a row or option caption: loop headings, the "*" marks.
struct Mark {
  const char* group;
  QString name; // object name, empty when nothing refers to the label
  QString text;
  QRect geometry;
  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
};

struct Button {
  const char* name;
  QString caption;
  QString hint;
  QRect geometry;
};

// What an edition changes on the page: captions of a row's options (by the
// row's first register), the sound-reset button beside the read button, and
// where the read button stands.
struct Variant {
  std::map<uint16_t, QStringList> optionCaptions;
  bool soundResetButton = true;
  std::optional<QRect> readButton;
};

inline constexpr int kLineHeight = 17;
inline constexpr int kControlSize = 16;

const std::vector<Group>& groups();
const std::vector<OptionRow>& rows();
const std::vector<Mark>& marks();
const std::vector<Button>& buttons();
// y of the line under the first four loop rows
inline constexpr int kSplitterY = 221;
// Registers in the order the parameter block is decoded into the page.
const std::vector<uint16_t>& decodeOrder();

// Name of the type label of loop 0..3: "LB_A1".."LB_A4".
QString loopTypeLabel(int loop);
// Name of the control for a row's column and option: "RB_A16", "CB_B3".
QString controlName(const OptionRow& row, int column, int option);

} // namespace tavir::prog
