#include "edition_v103_01/switch_box.h"

#include "window/main_window.h"
#include "window/option_clicks.h"

#include <QCheckBox>

namespace tavir {

QCheckBox* makeSwitchBox(OptionClicks& clicks, QWidget* parent, const SwitchBox& row, QObject* context) {
  auto* box = new QCheckBox(row.caption, parent);
  box->setObjectName(QString::fromLatin1(row.name));
  box->setToolTip(row.hint);
  box->setGeometry(row.at);
  // A check box raises its click whenever its state changes, from code too;
  // the block decoder's changes find ParamsLoading set and write nothing.
  OptionClicks* c = &clicks;
  const uint16_t reg = row.reg;
  QObject::connect(box, &QCheckBox::toggled, context, [c, box, reg] { switchBoxClick(*c, box, reg); });
  clicks.watch(box, context);
  return box;
}

void switchBoxClick(OptionClicks& clicks, QCheckBox* box, uint16_t reg) {
  // Dropped here; the click is taken back (OptionClicks).
  if (clicks.form().link().optionsHeld()) return;
  OptionClicks* c = &clicks;
  if (!clicks.enter(OptionClicks::before(box), [c, box, reg] { switchBoxClick(*c, box, reg); })) return;
  clicks.form().link().send(Request::write(reg, box->isChecked() ? 1 : 0, rkPlainWrite));
  clicks.written(box);
}

} // namespace tavir
