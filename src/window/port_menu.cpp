#include "window/port_menu.h"

#include <QAction>
#include <QMenu>

namespace tavir {

PortMenu::PortMenu(QObject& owner, QMenu& menu, SerialPort& port, StatusPanels& panels)
    : owner_(owner), menu_(menu), port_(port), panels_(panels) {}

void PortMenu::clear() {
  for (QAction*& item : PortMenuItems) {
    delete item; // also takes it out of the submenu
    item = nullptr;
  }
}

int PortMenu::count() const {
  int n = 0;
  for (QAction* item : PortMenuItems) n += item != nullptr;
  return n;
}

bool PortMenu::add(const QString& caption) {
  const int slot = count();
  if (slot >= kSlots) return false;
  auto* item = new QAction(&owner_);
  item->setText(caption);
  item->setCheckable(true);
  connect(item, &QAction::triggered, this, [this, item] { My(item); });
  PortMenuItems[slot] = item;
  menu_.addAction(item);
  return true;
}

void PortMenu::choose(Choice how) {
  const QString current = port_.portName();
  QAction* inUse = nullptr;
  QAction* com1 = nullptr;
  for (QAction* item : PortMenuItems) {
    if (!item) continue;
    if (item->text() == current) inUse = item;
    if (item->text() == QLatin1String("COM1")) com1 = item;
  }
  if (how != Choice::InUseThenCom1ThenFirst) inUse = nullptr;
  QAction* chosen = inUse ? inUse : com1 ? com1 : PortMenuItems[0];
  if (chosen) My(chosen);
}

void PortMenu::My(QAction* sender) {
  for (QAction* a : menu_.actions()) a->setChecked(false);
  sender->setChecked(true);
  const bool wasOpen = port_.isOpen();
  port_.setPortName(sender->text());
  // An open port that cannot be reopened under the new name is left closed;
  // the panel then goes on naming the port that last worked.
  if (wasOpen && !port_.isOpen()) return;
  panels_.setPanel(0, sender->text());
}

} // namespace tavir
