#include "window/programming_tab.h"

#include "window/main_window.h"

namespace tavir {

ProgrammingTab::ProgrammingTab(TForm1& form) : form_(form) {}
ProgrammingTab::~ProgrammingTab() = default;

} // namespace tavir
