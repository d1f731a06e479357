// One notch of the mouse wheel over a control, sent straight to it or
// delivered as the window system delivers a real wheel.
#pragma once
#include <QApplication>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

namespace tavir::test {

enum class Delivery {
  ToControl,        // straight to the control, as a test sends it
  FromWindowSystem, // to the window at the pointer, as a real mouse delivers it
};

inline const char* deliveryName(Delivery how) {
  return how == Delivery::ToControl ? "to the control" : "by the window";
}

// One notch of the wheel with the pointer at a point of a widget.
inline void turnWheel(QWidget* over, QPoint at, int delta, Delivery how) {
  if (how == Delivery::ToControl) {
    QWheelEvent wheel(at, over->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(over, &wheel);
    return;
  }
  // The window picks the control under the pointer, moves the focus as the
  // controls' focus policies say, and hands a wheel a control leaves on to
  // the control's parents. It does so only for the window system's own,
  // spontaneous, events, which come in through notify(): sendEvent() would
  // clear the mark.
  QWidget* window = over->window();
  QWheelEvent wheel(over->mapTo(window, at), over->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QSpontaneKeyEvent::setSpontaneous(&wheel);
  qApp->notify(window->windowHandle(), &wheel);
}

} // namespace tavir::test
