// Fuzz target: any bytes as the settings file and the menu switch file (split at the first zero
// byte) through their readers, and read settings written back and read again. The readers stop the
// program on a short file; here the platform's error trap records that instead, so that only a
// crash, a hang or an out-of-bounds read counts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "control/control.h"
#include "platform/backend.h"
#include "platform/platform.h"
#include "settings/settings.h"

namespace {

int64_t g_now_ms = 0;
int64_t NowMs() {
  return g_now_ms;
}
int64_t StartLocalSeconds() {
  return 0;
}
void Poll(PollKind kind, int64_t deadline_ms) {
  ++g_now_ms;
  if (deadline_ms != INT64_MAX && deadline_ms > g_now_ms) g_now_ms = deadline_ms;
  if (kind == PollKind::kKeyboard) HostKey(27);
}
void Sound(int64_t /*start_ms*/, double /*freq_hz*/, double /*duration_ms*/) {}
void Nothing() {}

std::string Prepare() {
  g_backend = Backend{NowMs, StartLocalSeconds, Poll, Sound, Nothing, Nothing};
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("lxfuzz-settings-" + std::to_string(std::rand()));
  std::filesystem::create_directories(dir);
  InstallDir = "C:" + dir.string() + "\\";
  return dir.string();
}

void Write(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = Prepare();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t split = input.find('\0');
  Write(dir + "/LERNOX.SET", input.substr(0, split));
  Write(dir + "/LERNOX.MEN",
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
