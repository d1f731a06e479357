// A wheel turned while the pointer only passes over a control must not
// change the panel's settings or the page shown.
#pragma once

class QWidget;

namespace tavir {

// From now on the control takes the wheel only while it has the keyboard
// focus; otherwise the wheel goes on to the page behind it, which scrolls
// when the window has its scroll bar. The wheel no longer gives it the focus.
void ignorePassingWheel(QWidget* control);

} // namespace tavir
