// The status page's extra box of edition V1.03: "СНЯТИЕ КОДОМ", never shown.
#pragma once
#include "window/main_window.h"

class QCheckBox;

namespace tavir {

class StatusExtrasV103 : public WindowModule {
public:
  explicit StatusExtrasV103(TForm1& form);
  QCheckBox* CB_Y0 = nullptr;
};

} // namespace tavir
