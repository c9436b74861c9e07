// The settings subsystem's program-wide values: the installation directory and the two tables,
// gathered in one place so that a test can put them back as at program start with one call.
#include "settings/internal/settings_internal.h"

namespace {

// Every value with its state at program start; a reset assigns a fresh one.
struct SettingsValues {
  std::string InstallDir;
  std::array<std::string, kSettingsCount + 1> Settings;
  std::array<std::string, kMenuSwitchCount + 1> MenuSwitches;
};
SettingsValues values;

}  // namespace

std::string& InstallDir = values.InstallDir;
std::array<std::string, kSettingsCount + 1>& Settings = values.Settings;
std::array<std::string, kMenuSwitchCount + 1>& MenuSwitches = values.MenuSwitches;

void ResetSettingsValues() {
  values = SettingsValues{};
}
