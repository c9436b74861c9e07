// Fuzz target: any bytes as the settings file and the menu switch file (split at the first zero
// byte) through their readers, and read settings written back and read again. The readers stop the
// program on a short file; here the platform's error trap records that instead, so that only a
// crash, a hang or an out-of-bounds read counts.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "control/control.h"
#include "platform/platform.h"
#include "settings/settings.h"
#include "support/fake_backend.h"
#include "support/temp_dir.h"

namespace {

void Write(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TempDir dir("lxfuzz-settings");  // this run's own, removed at exit
  InstallDir = "C:" + dir.path + "\\";
  FakeBackend backend;  // every input starts at clock 0 with an empty keyboard
  backend.answer_keys_with_esc = true;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t split = input.find('\0');
  Write(dir.File("LERNOX.SET"), input.substr(0, split));
  Write(dir.File("LERNOX.MEN"),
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
