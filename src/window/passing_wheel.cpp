#include "window/passing_wheel.h"

#include <QEvent>
#include <QWidget>

namespace tavir {

namespace {
class PassingWheelFilter : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Wheel || static_cast<QWidget*>(watched)->hasFocus()) return false;
    event->ignore(); // handed on to the parent instead
    return true;
  }
};
} // namespace

void ignorePassingWheel(QWidget* control) {
  // A control that the wheel focuses would be focused by the first notch
  // passing over it and turned by the next.
  if (control->focusPolicy() == Qt::WheelFocus) control->setFocusPolicy(Qt::StrongFocus);
  control->installEventFilter(new PassingWheelFilter(control));
}

} // namespace tavir
