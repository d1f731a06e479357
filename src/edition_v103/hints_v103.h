// Edition V1.03 shows one hint only, on the programming page's latch row
// label; built last, it takes every other hint off the window.
#pragma once
#include "window/main_window.h"

namespace tavir {

class HintsV103 : public WindowModule {
public:
  explicit HintsV103(TForm1& form);
};

} // namespace tavir
