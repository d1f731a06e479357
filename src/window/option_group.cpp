/*
 * Checks one option of a radio group, or clears them all by lifting the group's exclusivity for
 * the loop and then restoring it.
 */
#include "window/option_group.h"

#include <QAbstractButton>
#include <QButtonGroup>

namespace tavir {

void CheckOnly(QButtonGroup& group, QAbstractButton* option) {
  if (option) {
    option->setChecked(true);
    return;
  }
  const bool exclusive = group.exclusive();
  group.setExclusive(false);
  for (QAbstractButton* b : group.buttons()) b->setChecked(false);
  group.setExclusive(exclusive);
}

} // namespace tavir
