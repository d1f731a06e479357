// The panel key: the key every panel of a site holds from its factory, under
// which the tool hands a panel its decoder key. It is a setting, looked up in
// this order, the first one present winning:
//   1. the environment variable TAVIR_PANEL_KEY;
//   2. the file named by the environment variable TAVIR_PANEL_KEY_FILE (an
//      empty one counts as unset), or else "tavir/panel_key" under
//      $XDG_CONFIG_HOME (~/.config when unset);
//   3. the factory default, which panels leave the factory with.
// A key is 64 hexadecimal digits (32 bytes); blanks and line ends around them
// are ignored. A setting that is present but not such a key, or that cannot
// be read (no permission, not a regular file, far too long), is an error: it
// is never quietly replaced by the default.
#pragma once
#include "panelcrypt/panelcrypt_scheme.h"

#include <optional>
#include <string>

namespace tavir::panelcrypt {

inline constexpr const char* kPanelKeyVariable = "TAVIR_PANEL_KEY";
inline constexpr const char* kPanelKeyFileVariable = "TAVIR_PANEL_KEY_FILE";

// The key in force; nothing, with *why saying what is wrong, when the
// setting cannot be used.
std::optional<PanelKey> ConfiguredPanelKey(std::string* why = nullptr);

// 64 hexadecimal digits, blanks around them allowed.
std::optional<PanelKey> ParsePanelKey(const std::string& text);

} // namespace tavir::panelcrypt
