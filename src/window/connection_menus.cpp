#include "window/connection_menus.h"

#include "window/main_window.h"

namespace tavir {

ConnectionMenus::ConnectionMenus(TForm1& form) : form_(form) {}
ConnectionMenus::~ConnectionMenus() = default;

} // namespace tavir

namespace tavir {
void ConnectionMenus::BuildPortMenu() {}
} // namespace tavir
