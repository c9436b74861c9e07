// The host settings read from the environment.
#include "platform/internal/host_settings.h"

#include <cstdlib>

namespace {

HostSettings g_host_settings;
bool g_host_settings_read = false;

// An unset variable gives no value, one set to nothing an empty string; the copy outlives later
// environment changes.
std::optional<std::string> Variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace

void ReadHostSettings() {
  // Values go in by position, so their order must follow HostSettings.
  g_host_settings =
      HostSettings{Variable("LX_HEADLESS"), Variable("LX_CLOCK"),   Variable("LX_SOUND_LOG"),
                   Variable("LX_DRIVES"),   Variable("LX_PRINTER"), Variable("LX_ADAPTER"),
                   Variable("LX_SCALE"),    Variable("LX_SPEECH"),  Variable("LX_SPEECH_LOG"),
                   Variable("LX_VERLAUF"),  Variable("LX_LIBRARY")};
  g_host_settings_read = true;
}

// Reads the environment on first use; a later ReadHostSettings overwrites the object already
// referenced.
const HostSettings& CurrentHostSettings() {
  if (!g_host_settings_read) ReadHostSettings();
  return g_host_settings;
}

// Splits at spaces alone, without quoting: "a  b" gives "a" and "b", as the second space finds end
// == pos and adds nothing.
std::vector<std::string> HostCommandWords(std::string_view command) {
  std::vector<std::string> words;
  std::size_t pos = 0;
  while (pos < command.size()) {
    std::size_t end = command.find(' ', pos);
    if (end == std::string_view::npos) end = command.size();
    if (end > pos) words.emplace_back(command.substr(pos, end - pos));
    pos = end + 1;
  }
  return words;
}
