#include "panelcrypt/panel_key_setting.h"

#include <sodium.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tavir::panelcrypt {

namespace {

// The panel key of panels as they leave the factory, until a site sets its own.
constexpr const char* kFactoryPanelKey = "5a7d4f403e8bad498767869faefac6b5b863a108c84437af72ca408ea4a93772";

std::string settingsFilePath() {
  if (const char* named = std::getenv(kPanelKeyFileVariable); named && *named) return named;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
    return std::string(config) + "/tavir/panel_key";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.config/tavir/panel_key";
  return {};
}

std::optional<PanelKey> fromSetting(const std::string& text, const std::string& where, std::string* why) {
  std::optional<PanelKey> key = ParsePanelKey(text);
  if (!key && why) *why = where + ": not 64 hexadecimal digits";
  return key;
}

} // namespace

std::optional<PanelKey> ParsePanelKey(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  const auto last = text.find_last_not_of(" \t\r\n");
  if (first == std::string::npos) return std::nullopt;
  const std::string digits = text.substr(first, last - first + 1);
  if (digits.size() != 2 * kPanelKeyBytes) return std::nullopt;
  PanelKey key;
  size_t got = 0;
  if (sodium_hex2bin(key.data(), key.size(), digits.data(), digits.size(), nullptr, &got, nullptr) != 0 ||
      got != key.size())
    return std::nullopt;
  return key;
}

std::optional<PanelKey> ConfiguredPanelKey(std::string* why) {
  if (const char* value = std::getenv(kPanelKeyVariable)) return fromSetting(value, kPanelKeyVariable, why);
  const std::string path = settingsFilePath();
  if (!path.empty()) {
    std::ifstream file(path);
    if (file) {
      std::ostringstream text;
      text << file.rdbuf();
      return fromSetting(text.str(), path, why);
    }
    if (std::getenv(kPanelKeyFileVariable)) { // named, so it must be there
      if (why) *why = path + ": cannot be read";
      return std::nullopt;
    }
  }
  return ParsePanelKey(kFactoryPanelKey);
}

} // namespace tavir::panelcrypt
