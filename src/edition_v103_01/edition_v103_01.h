// Edition V1.03-01 as a composition of the shared window and link with its
// own pages, menus and rules.
#pragma once
#include "platform/open_file_dialog.h"
#include "window/main_window.h"

namespace tavir {

// The open dialog is the one "Upgrade Firmware" asks for the image file.
EditionSetup editionV10301(OpenFileDialog& openDialog);

} // namespace tavir
