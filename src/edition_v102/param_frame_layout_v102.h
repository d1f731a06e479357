// The parameter frame of edition V.1.02 as data: its group boxes, and one row
// per register range (a row of the loop group, or one register of a box on
// the right) with the controls of each loop column in the order of the
// option lines, the values those lines stand for, the captions and where
// everything stands. TFrame2 builds itself, decodes the block and writes
// clicks from these tables alone.
#pragma once
#include <QFontMetrics>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace tavir::v102::frame2 {

enum class Kind { Radio, Check };

// How a value read from the panel sets a register's controls.
enum class Rule {
  ExactOrNone, // the option of that value; any other value unchecks them all
  ExactOrKeep, // the option of that value; any other value leaves them as they are
  ZeroOrOther, // 0: the option of value 0; any other value: the option of value 1
  NonZero,     // a check box, on for any value but 0
};

// What a click leads to besides its own write.
enum class Write {
  Plain,
  Latch, // switched on: the block is read again once the panel has taken it
};

struct Group {
  const char* name;
  QString caption;
  QRect geometry;           // within the frame
  std::vector<int> columnX; // x of the controls, one per loop column
  int titleX;               // x of the row titles
  int captionX;             // x of the option captions
};

struct Row {
  const char* group;
  Kind kind;
  Rule rule;
  Write write;
  uint16_t reg;                  // register of the first column, one more for each next column
  std::vector<uint16_t> values;  // the value of each option line, top to bottom
  std::vector<std::vector<int>> columns; // per column, the control numbers of the option lines
  QStringList options;           // captions of the option lines; none for a check box
  QStringList title;             // one or two lines at the left
  int top;                       // y of the first option line
};

// A label that is not a row's title or an option caption.
struct Label {
  const char* group;
  QString name;
  QString text;
  QRect geometry;
};

inline constexpr int kLinePitch = 16;
inline constexpr int kControlSize = 16;
inline constexpr int kCaptionDrop = 3; // titles and captions stand this far below their control's top
inline constexpr QRect kFrameGeometry{15, 6, 714, 434}; // on the tab
inline constexpr QRect kReadButton{371, 393, 332, 30};
inline constexpr int kSplitterY = 220; // between the extinguishing delays and the indicator modes

const std::vector<Group>& groups();
const std::vector<Row>& rows();
// The groups as shown in a font: each title stands at least gap clear of the
// option captions right of it (a check box's title, of the controls), each
// option caption at least gap clear of the first column's controls. Captions
// and controls move right only as far as the texts need; the boxes on the
// right, drawn alike, keep their captions and controls in line.
std::vector<Group> fittedGroups(const QFontMetrics& fm, int gap);
// The loop heads and, under them, the loop-type labels, over the columns of
// the loop group as shown.
std::vector<Label> labels(const Group& loops);
// The loop-type labels of loops 1..4, in loop order.
const QStringList& loopTypeLabels();

// "TeRadioButton7", "TeCheckBox3"
QString controlName(Kind kind, int number);

} // namespace tavir::v102::frame2
