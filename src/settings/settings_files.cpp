// Settings and MenuSwitches with the operations that read and write LERNOX.SET and LERNOX.MEN.
// Every entry is read as one input field, so a comma in a line starts the next entry.
#include "platform/platform.h"
#include "settings/settings.h"
#include "ui/basics.h"

namespace {

template <std::size_t N>
void ReadEntries(std::string_view file_name, std::array<std::string, N>& table) {
  int handle = DosOpen(InstallDir + std::string(file_name), DosOpenMode::kInput);
  for (std::size_t i = 1; i < N; ++i) table[i] = DosReadField(handle);
  DosClose(handle);
}

}  // namespace

void LoadSettings() {
  ReadEntries("LERNOX.SET", Settings);
}

void SaveSettings() {
  int handle = DosOpen(InstallDir + "LERNOX.SET", DosOpenMode::kOutput);
  for (int i = 1; i <= kSettingsCount; ++i) DosWriteLine(handle, TrimBlanks(Settings[i]));
  DosClose(handle);
}

void LoadMenuSwitches() {
  ReadEntries("LERNOX.MEN", MenuSwitches);
}
