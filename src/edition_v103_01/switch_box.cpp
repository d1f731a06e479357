#include "edition_v103_01/switch_box.h"

#include "window/main_window.h"

#include <QCheckBox>
#include <QSignalBlocker>

namespace tavir {

QCheckBox* makeSwitchBox(TForm1& form, QWidget* parent, const SwitchBox& row, QObject* context) {
  auto* box = new QCheckBox(row.caption, parent);
  box->setObjectName(QString::fromLatin1(row.name));
  box->setToolTip(row.hint);
  box->setGeometry(row.at);
  // A check box raises its click whenever its state changes, from code too;
  // the block decoder's changes find ParamsLoading set and write nothing.
  TForm1* f = &form;
  const uint16_t reg = row.reg;
  QObject::connect(box, &QCheckBox::toggled, context, [f, box, reg] { switchBoxClick(*f, box, reg); });
  takeBackUnwrittenClicks(form, box, context);
  return box;
}

void takeBackUnwrittenClicks(TForm1& form, QCheckBox* box, QObject* context) {
  TForm1* f = &form;
  // "clicked" comes from the user only, after the box's own click handler ran.
  QObject::connect(box, &QCheckBox::clicked, context, [f, box](bool on) {
    if (!f->link().optionsHeld()) return;
    const QSignalBlocker quiet(box);
    box->setChecked(!on);
  });
}

void switchBoxClick(TForm1& form, QCheckBox* box, uint16_t reg) {
  // Dropped here; a user's click is taken back (takeBackUnwrittenClicks).
  if (form.link().optionsHeld()) return;
  TForm1* f = &form;
  if (!form.link().enter([f, box, reg] { switchBoxClick(*f, box, reg); }, ModbusLink::kNoTest)) return;
  form.link().send(Request::write(reg, box->isChecked() ? 1 : 0, rkPlainWrite));
}

} // namespace tavir
