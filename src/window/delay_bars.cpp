#include "window/delay_bars.h"

#include "common/register_map.h"
#include "common/texts.h"
#include "window/main_window.h"
#include "window/passing_wheel.h"

#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>

namespace tavir {

namespace {
const char* const kValueLabels[DelayBars::kBars] = {"TeLabel2", "TeLabel6", "TeLabel8", "TeLabel10"};
constexpr int kRowHeight = 16;
constexpr int kCaptionWidth = 48;
constexpr int kValueWidth = 64;
} // namespace

DelayBars::DelayBars(TForm1& form, QWidget* parent, const Layout& layout)
    : form_(form), maximum_(layout.maximum), context_(std::make_unique<QObject>()) {
  TeGroupBox12 = new QGroupBox(text::kDelayGroup, parent);
  TeGroupBox12->setObjectName(QStringLiteral("TeGroupBox12"));
  TeGroupBox12->setGeometry(layout.group);
  if (!layout.heading.isEmpty()) {
    auto* heading = new QLabel(layout.heading, TeGroupBox12);
    heading->setAlignment(Qt::AlignCenter);
    heading->setGeometry(layout.barX, layout.rowTops[0] - 2 * kRowHeight, layout.barWidth, kRowHeight);
  }
  for (int i = 0; i < kBars; ++i) {
    const int top = layout.rowTops[i];
    auto* caption = new QLabel(text::delayRowCaption(i + 1), TeGroupBox12);
    caption->setGeometry(layout.captionX, top, kCaptionWidth, kRowHeight);

    auto* bar = new QScrollBar(Qt::Horizontal, TeGroupBox12);
    bar->setObjectName(QStringLiteral("TeScrollBar%1").arg(i + 1));
    bar->setToolTip(text::delayHint(i + 1));
    bar->setGeometry(layout.barX, top, layout.barWidth, kRowHeight);
    bar->setRange(0, layout.maximum);
    bar->setSingleStep(1);
    bar->setPageStep(1);
    bar->setContextMenuPolicy(Qt::PreventContextMenu); // its menu would move the bar without an event
    ignorePassingWheel(bar); // scrolling the page past a bar must not write a delay
    // The toolkit's scroll actions and thumb release, turned into the scroll
    // codes the handler knows.
    QObject::connect(bar, &QScrollBar::actionTriggered, context_.get(), [this, i](int action) { onAction(i, action); });
    QObject::connect(bar, &QScrollBar::sliderReleased, context_.get(),
                     [this, i] { scroll(i, kThumbPosition, TeScrollBar[i]->sliderPosition()); });
    TeScrollBar[i] = bar;

    auto* value = new QLabel(delayText(0), TeGroupBox12);
    value->setObjectName(QString::fromLatin1(kValueLabels[i]));
    value->setGeometry(layout.valueX, top, kValueWidth, kRowHeight);
    valueLabel[i] = value;
  }
}

DelayBars::~DelayBars() = default;

void DelayBars::onAction(int bar, int action) {
  QScrollBar* b = TeScrollBar[bar];
  // The position the action leads to is already in place; the value is not yet.
  const int to = b->sliderPosition();
  int code;
  switch (action) {
  case QAbstractSlider::SliderSingleStepSub:
    code = kLineUp;
    break;
  case QAbstractSlider::SliderSingleStepAdd:
    code = kLineDown;
    break;
  case QAbstractSlider::SliderPageStepSub:
    code = kPageUp;
    break;
  case QAbstractSlider::SliderPageStepAdd:
    code = kPageDown;
    break;
  case QAbstractSlider::SliderToMinimum:
    code = kTop;
    break;
  case QAbstractSlider::SliderToMaximum:
    code = kBottom;
    break;
  case QAbstractSlider::SliderMove:
    // A move without the thumb held comes from the wheel (on a bar that has
    // the focus): a line at a time.
    code = b->isSliderDown() ? kThumbTrack : (to < b->value() ? kLineUp : kLineDown);
    break;
  default:
    return;
  }
  if (!scroll(bar, code, to) && code != kThumbTrack) b->setSliderPosition(b->value());
}

bool DelayBars::scroll(int bar, int code, int position) {
  LinkState& s = form_.state();
  if (s.ParamsLoading == 1) return false;
  if (code == kThumbTrack) {
    if (position <= maximum_) valueLabel[bar]->setText(delayText(static_cast<uint16_t>(position)));
    return true;
  }
  if (code > kThumbPosition) return false;
  s.ScrollRegister = static_cast<uint16_t>(reg::kAsptDelay1 + bar);
  s.ScrollValue = static_cast<uint16_t>(position % 256);
  s.ScrollKind = rkDelayWrite;
  valueLabel[bar]->setText(delayText(static_cast<uint16_t>(position)));
  // Parked, it still shows the new delay; the replay writes whatever was saved last.
  ScrollButtClick();
  return true;
}

void DelayBars::ScrollButtClick() {
  const LinkState& s = form_.state();
  const QString what = text::delayHint(s.ScrollRegister - reg::kAsptDelay1 + 1).trimmed();
  if (!form_.link().enter([this] { ScrollButtClick(); }, ModbusLink::kNoTest, what)) return;
  writeSaved();
}

void DelayBars::writeSaved() {
  const LinkState& s = form_.state();
  form_.link().send(Request::write(s.ScrollRegister, s.ScrollValue, s.ScrollKind, true));
}

void DelayBars::show(int bar, uint16_t code) {
  TeScrollBar[bar]->setValue(code); // raises no scroll event: nothing is written
  valueLabel[bar]->setText(delayText(code));
}

QString DelayBars::delayText(uint16_t code) {
  const unsigned seconds = ((static_cast<unsigned>(code) + 1) * 10) % 256;
  return QStringLiteral("%1").arg(seconds, 3) + text::kSeconds;
}

} // namespace tavir
