/*
 * Adds one checkable menu item per PC speed, named from the name table, and re-emits a click on an
 * item as picked with that item's index; check shows a single speed.
 */
#include "window/pc_speed_menu.h"

#include "common/texts.h"
#include "window/control_names.h"

#include <QAction>
#include <QMenu>

namespace tavir {

PcSpeedMenu::PcSpeedMenu(QMenu& menu, int speeds) : QObject(&menu) {
  for (int i = 0; i < speeds && i < text::kSpeeds.size(); ++i) {
    QAction* item = menu.addAction(text::kSpeeds[i]);
    item->setObjectName(name::kBaudItems[i]);
    item->setCheckable(true);
    connect(item, &QAction::triggered, this, [this, i] { emit picked(i); });
    items.append(item);
  }
}

void PcSpeedMenu::UncheckBaudItems() {
  for (QAction* item : items) item->setChecked(false);
}

void PcSpeedMenu::check(int code) {
  UncheckBaudItems();
  // An out-of-range code, such as -1, leaves every item unchecked.
  if (code >= 0 && code < items.size()) items[code]->setChecked(true);
}

} // namespace tavir
