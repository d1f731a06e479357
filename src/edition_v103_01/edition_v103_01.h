// Edition V1.03-01 as a composition of the shared window and link with its
// own pages, menus and rules.
#pragma once
#include "window/main_window.h"

namespace tavir {

EditionSetup editionV10301();

} // namespace tavir
