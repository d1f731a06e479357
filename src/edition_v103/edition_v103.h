// Edition V1.03 as a composition of the shared window and link: no firmware
// upgrade, a calibration page in place of the special page, error counters
// while polling, and a window that keeps its size.
#pragma once
#include "window/main_window.h"

namespace tavir {

EditionSetup editionV103();

} // namespace tavir
