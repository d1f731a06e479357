#include "panelcrypt/panel_key_setting.h"

#include "files/regular_file.h"

#include <sodium.h>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

namespace tavir::panelcrypt {

namespace {

// The panel key of panels as they leave the factory, until a site sets its own.
constexpr const char* kFactoryPanelKey = "5a7d4f403e8bad498767869faefac6b5b863a108c84437af72ca408ea4a93772";

// Far more than 64 digits and the blanks around them: a longer file is not a
// key, and is not read on.
constexpr std::size_t kSettingFileLimit = 1024;

// Set and not empty: an empty variable counts as not set.
const char* namedSettingsFile() {
  const char* named = std::getenv(kPanelKeyFileVariable);
  return named && *named ? named : nullptr;
}

std::string settingsFilePath() {
  if (const char* named = namedSettingsFile()) return named;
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

// Whether anything at all stands at path, a link to nowhere included. When
// that cannot be told (a folder on the way that may not be searched), the
// setting counts as there: only a setting known to be absent gives way to the
// default.
bool present(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 || (errno != ENOENT && errno != ENOTDIR);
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
  // A named file must be there; the file in the configuration folder is a
  // setting once anything stands in its place, whether it can be read or not.
  if (!path.empty() && (namedSettingsFile() || present(path))) {
    const RegularFileRead file = ReadRegularFile(path, kSettingFileLimit);
    if (file.ok()) return fromSetting(file.bytes, path, why);
    if (why) *why = path + ": " + file.reason;
    return std::nullopt;
  }
  return ParsePanelKey(kFactoryPanelKey);
}

} // namespace tavir::panelcrypt
