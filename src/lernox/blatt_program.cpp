// How lernox-tool runs `blatt`: the program lernox-blatt beside it, in its place, and the
// command's line of the usage, which both print.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "lernox/lernox_tool.h"

const std::string_view kBlattUsage =
    "lernox blatt [--mischen [ZAHL]] [--anzahl N] [--umgekehrt] [--loesungen] [--nur-fehler]\n"
    "                     [--titel TEXT] [--alle-antworten] [--] BIBLIOTHEK [AUSGABE.pdf]\n";

int RunBlattProgram(const std::vector<std::string>& words) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::string program = (self.parent_path() / "lernox-blatt").string();
  std::vector<std::string> argv_text = {"lernox-blatt"};
  argv_text.insert(argv_text.end(), words.begin(), words.end());
  std::vector<char*> argv;
  for (std::string& word : argv_text) argv.push_back(word.data());
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  std::fprintf(stderr, "lernox blatt: %s: %s\n", program.c_str(), std::strerror(errno));
  return kExitUnreadable;
}
