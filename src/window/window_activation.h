// Every time the window becomes active (a click into it, Alt+Tab back from
// another program) its activation handler runs; the windows give the menu
// bar the keyboard focus there, so the keyboard works the menus at once.
#pragma once
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <functional>

namespace tavir {

class WindowActivation : public QObject {
  Q_OBJECT
public:
  // Lives as long as the window.
  WindowActivation(QWidget* window, std::function<void()> FormActivate)
      : QObject(window), activate_(std::move(FormActivate)) {
    window->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowActivate && activate_) activate_();
    return QObject::eventFilter(watched, event);
  }

private:
  std::function<void()> activate_;
};

} // namespace tavir
