#include "window/status_tab.h"

#include "window/main_window.h"

namespace tavir {

StatusTab::StatusTab(TForm1& form) : form_(form) {}
StatusTab::~StatusTab() = default;

} // namespace tavir

namespace tavir {
void StatusTab::writeGridTitles() {}
void StatusTab::BUTT_A6Click() {}
} // namespace tavir
