// Fuzz target: any bytes as the settings file and the menu switch file (split at the first zero
// byte) through their readers, and read settings written back and read again. The readers stop the
// program on a short file; here the platform's error trap records that instead, so that only a
// crash, a hang or an out-of-bounds read counts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "memory_drive.h"
#include "platform/platform.h"
#include "settings/settings.h"
#include "support/fake_backend.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const MemoryDrive drive;  // this run's own, removed at exit
  InstallDir = "Z:\\";
  FakeBackend backend;  // every input starts at clock 0 with an empty keyboard
  backend.answer_keys_with_esc = true;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t split = input.find('\0');
  drive.Write("LERNOX.SET", input.substr(0, split));
  drive.Write("LERNOX.MEN",
              split == std::string_view::npos ? std::string_view() : input.substr(split + 1));

  DosArmErrorTrap();
  LoadSettings();
  int settings_error = DosDisarmErrorTrap();
  DosArmErrorTrap();
  LoadMenuSwitches();
  DosDisarmErrorTrap();
  if (settings_error == 0) {
    SaveSettings();
    DosArmErrorTrap();
    LoadSettings();
    DosDisarmErrorTrap();
  }
  return 0;
}
