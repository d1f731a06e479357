/*
 * Makes the address spin boxes and a key filter that runs a change handler on Enter while still
 * letting the key reach the box.
 */
#include "window/address_box.h"

#include <QEvent>
#include <QKeyEvent>
#include <QSpinBox>

namespace tavir {

QSpinBox* makeAddressBox(QWidget* parent, const QString& objectName, QRect geometry) {
  auto* box = new QSpinBox(parent);
  box->setObjectName(objectName);
  box->setRange(1, 247); // three digits at most, and a value set from code is brought into range
  box->setValue(247);
  box->setAlignment(Qt::AlignCenter);
  box->setGeometry(geometry);
  return box;
}

AddressEnterKey::AddressEnterKey(QSpinBox* box, std::function<void()> change)
    : QObject(box), change_(std::move(change)) {
  // The filter is made a child of the box, so it is deleted along with it.
  box->installEventFilter(this);
}

bool AddressEnterKey::TeSpinEdit1KeyPress(int key) {
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && change_) change_();
  // Returning false passes every key on, Enter included, so the box still handles it.
  return false;
}

bool AddressEnterKey::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) return TeSpinEdit1KeyPress(static_cast<QKeyEvent*>(event)->key());
  return QObject::eventFilter(watched, event);
}

} // namespace tavir
