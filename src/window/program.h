// The start of a V1.03 edition's program: the platform's own timers, serial
// port, question box and port list under the edition's window.
#pragma once
#include "window/main_window.h"

namespace tavir {

int RunProgram(int argc, char** argv, const std::function<EditionSetup()>& edition);

} // namespace tavir
