/*
 * Adds a hidden "СНЯТИЕ КОДОМ" check box to the status tab's group box; toggling it calls the
 * status tab's CB_X0Click.
 */
#include "edition_v103/status_extras_v103.h"

#include "common/texts.h"
#include "window/status_tab.h"

#include <QCheckBox>
#include <QGroupBox>

namespace tavir {

StatusExtrasV103::StatusExtrasV103(TForm1& form) {
  CB_Y0 = new QCheckBox(text::kCodedDisarm, form.statusTab->TeGroupBox4);
  CB_Y0->setObjectName(QStringLiteral("CB_Y0"));
  CB_Y0->setGeometry(549, 114, 119, 20);
  CB_Y0->hide();
  // With the box as context, the connection goes away with the box.
  QObject::connect(CB_Y0, &QCheckBox::toggled, CB_Y0, [&form] { form.statusTab->CB_X0Click(); });
}

} // namespace tavir
