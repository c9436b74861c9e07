// lernox-tool: dispatches `check`, `import` and `export` to their commands, and says how they are
// called. The lernox launcher runs it for those words.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "lernox/lernox_tool.h"

namespace {

// The whole lernox command, as the launcher's --help shows it.
constexpr std::string_view kUsage =
    "usage: lernox [DIRECTORY]\n"
    "       lernox check FILE...\n"
    "       lernox import [--from csv|tsv|kvtml] [--columns Q,A[,A...]] [--title TEXT]\n"
    "                     [--encoding utf-8|cp437] INPUT OUTPUT.BIB\n"
    "       lernox export [--to tsv] LIBRARY OUTPUT\n";

}  // namespace

int main(int argc, char** argv) {
  // Drive C: is the host's root here, whatever the environment maps for the window.
  unsetenv("LX_DRIVES");
  std::vector<std::string> words(argv + 1, argv + argc);
  if (words.empty() || words[0] == "--help" || words[0] == "-h") {
    std::fputs(kUsage.data(), words.empty() ? stderr : stdout);
    return words.empty() ? kExitUnreadable : kExitOk;
  }
  const std::string command = words[0];
  words.erase(words.begin());
  if (command == "check") return CheckCommand(words);
  if (command == "import") return ImportCommand(words);
  if (command == "export") return ExportCommand(words);
  std::fprintf(stderr, "lernox: unknown command %s\n%s", command.c_str(), kUsage.data());
  return kExitUnreadable;
}
