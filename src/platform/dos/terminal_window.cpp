// Where the editor runs: a program made for a terminal needs one, and a program started from a
// desktop's menu has none, so there it gets a terminal window of the desktop's own; and whether
// none can be had.
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "platform/internal/backend.h"
#include "platform/internal/dos_host.h"

namespace {

// Editors that work only in a terminal, by the name of the program or of the file it links to.
constexpr std::string_view kTerminalEditors[] = {
    "nano",  "rnano", "pico",      "vi", "vim",   "vim.basic", "vim.tiny", "vim.nox",
    "nvi",   "nvim",  "elvis",     "ex", "ed",    "mcedit",    "joe",      "jstar",
    "jmacs", "jpico", "jed",       "ne", "micro", "mg",        "zile",     "le",
    "ee",    "dte",   "emacs-nox", "hx", "kak",   "vis",       "tilde",    "jove"};

std::string_view BaseName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool IsTerminalEditorName(std::string_view name) {
  for (std::string_view editor : kTerminalEditors)
    if (name == editor) return true;
  return false;
}

// Whether the program is one of them: by its own name, or for a link such as Debian's `editor`
// alternative, by the name of the file it finally names.
bool IsTerminalEditor(const std::string& program) {
  if (IsTerminalEditorName(BaseName(program))) return true;
  char resolved[PATH_MAX];
  return realpath(program.c_str(), resolved) != nullptr && IsTerminalEditorName(BaseName(resolved));
}

// The user can work with a terminal program started from here.
bool HasTerminal() {
  return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1;
}

bool HasDesktop() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

// The desktop's terminal emulator: Debian's alternative, which takes -T and -e as xterm does, or
// xterm itself; empty when there is neither.
std::string TerminalEmulator() {
  std::string terminal = DosFindOnPath("x-terminal-emulator");
  return terminal.empty() ? DosFindOnPath("xterm") : terminal;
}

}  // namespace

std::string DosFindOnPath(std::string_view name) {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "";
  while (!dirs.empty()) {
    const std::size_t colon = dirs.find(':');
    std::string_view dir = dirs.substr(0, colon);
    dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
    if (dir.empty() || dir[0] != '/') continue;  // a relative entry would depend on the directory
    std::string candidate = std::string(dir) + "/" + std::string(name);
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

bool DosEditorLacksTerminal(const std::string& program) {
  // A back end that runs the programs itself (the page) has an editor of its own.
  if (g_backend.run_program != nullptr || HasTerminal() || !IsTerminalEditor(program)) return false;
  return !HasDesktop() || TerminalEmulator().empty();
}

std::vector<std::string> DosEditorCommand(const std::vector<std::string>& argv) {
  if (argv.empty() || HasTerminal() || !HasDesktop() || !IsTerminalEditor(argv[0])) return argv;
  const std::string terminal = TerminalEmulator();
  if (terminal.empty()) return argv;
  std::vector<std::string> command = {terminal, "-T",
                                      "LERNOX-PRO: " + std::string(BaseName(argv.back())), "-e"};
  command.insert(command.end(), argv.begin(), argv.end());
  return command;
}
