// The extinguishing-output delays as four scroll bars, shared by the special
// page and edition V1.03's calibration page: bar i stands for register 40 + i
// (code c means (c + 1) x 10 s) with its delay shown beside it. Arrow and
// track clicks write at once; a dragged thumb only relabels until it is
// released, then writes once. A write that finds a background reply awaited
// is kept and written once that reply has been handled; a later change
// replaces it, so only the latest delay goes out.
#pragma once
#include <QRect>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

class QGroupBox;
class QLabel;
class QObject;
class QScrollBar;
class QWidget;

namespace tavir {

class TForm1;

class DelayBars {
public:
  static constexpr int kBars = 4;

  struct Layout {
    QRect group;                  // TeGroupBox12 within its parent
    QString heading;              // label over the bars; empty for none
    std::array<int, kBars> rowTops;
    int captionX;                 // "АСПТ1:" .. "АСПТ4:"
    int barX;
    int barWidth;
    int valueX;                   // the delay text
    int maximum;                  // the highest code a bar offers
  };

  // The scroll codes a bar reports, as the panel tool has always named them.
  enum ScrollCode : int {
    kLineUp = 0,
    kLineDown = 1,
    kPageUp = 2,
    kPageDown = 3,
    kThumbPosition = 4, // the thumb released at a position
    kThumbTrack = 5,    // the thumb being dragged
    kTop = 6,
    kBottom = 7,
    kEndScroll = 8,
  };

  DelayBars(TForm1& form, QWidget* parent, const Layout& layout);
  ~DelayBars();

  // TeScrollBar1Scroll .. TeScrollBar4Scroll (bar 0..3). False when the event
  // was let go by: the bar should not show a position nobody wrote.
  bool scroll(int bar, int code, int position);
  // The replay of a delay write that had to wait for a background reply.
  void ScrollButtClick();
  // A delay code the panel reported: the bar holds it within its range, the
  // label shows it as it is.
  void show(int bar, uint16_t code);
  // "((c + 1) x 10) mod 256" right-aligned in three places, then " сек.".
  static QString delayText(uint16_t code);

  QGroupBox* TeGroupBox12 = nullptr;
  std::array<QScrollBar*, kBars> TeScrollBar{}; // TeScrollBar1 .. TeScrollBar4
  std::array<QLabel*, kBars> valueLabel{};      // TeLabel2, TeLabel6, TeLabel8, TeLabel10

private:
  void onAction(int bar, int action);
  void writeSaved();

  TForm1& form_;
  int maximum_;
  std::unique_ptr<QObject> context_;
};

} // namespace tavir
