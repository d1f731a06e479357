// The "СПЕЦ.ПРОГР." page of edition V1.03-01.
#pragma once
#include "window/main_window.h"

namespace tavir {

class SpecialPage : public WindowModule {
public:
  explicit SpecialPage(TForm1& form);
  QWidget* TeTabSheet6 = nullptr;
};

} // namespace tavir
