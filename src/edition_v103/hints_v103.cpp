/*
 * Clears the tooltip of every child widget except the latch-row hint.
 */
#include "edition_v103/hints_v103.h"

#include "common/texts.h"

namespace tavir {

HintsV103::HintsV103(TForm1& form) {
  for (QWidget* w : form.findChildren<QWidget*>())
    if (w->toolTip() != text::kProgLatchHint) w->setToolTip(QString());
}

} // namespace tavir
