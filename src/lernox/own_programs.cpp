// How lernox-tool runs the commands that are programs of their own beside it (lernox-blatt,
// lernox-import): in its place, and their lines of the usage, which both print.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "lernox/lernox_tool.h"

// Replaces the running process with a sibling executable named after the command and hands it the
// remaining words unchanged; control returns to the caller only if that start fails.
const std::string_view kImportUsage =
    "lernox import [--from csv|tsv|kvtml] [--columns Q,A[,A...]] [--title TEXT]\n"
    "                      [--separator C] [--input-encoding ENC] [--encoding utf-8|cp437]\n"
    "                      [--] LISTE AUSGABE.BIB\n";

const std::string_view kBlattUsage =
    "lernox blatt [--mischen [ZAHL]] [--anzahl N] [--umgekehrt] [--loesungen] [--nur-fehler]\n"
    "                     [--titel TEXT] [--alle-antworten] [--] BIBLIOTHEK [AUSGABE.pdf]\n";

int RunOwnProgram(std::string_view command, const std::vector<std::string>& words) {
  std::error_code error;
  // The link names the running executable, so the working directory and PATH don't matter: from
  // /opt/bin/lernox-tool, "blatt" gives /opt/bin/lernox-blatt.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::string name = "lernox-" + std::string(command);
  const std::string program = (self.parent_path() / name).string();
  std::vector<std::string> argv_text = {name};
  argv_text.insert(argv_text.end(), words.begin(), words.end());
  // These pointers lead into argv_text, which must not grow from here on: moved strings would
  // leave them dangling.
  std::vector<char*> argv;
  for (std::string& word : argv_text) argv.push_back(word.data());
  argv.push_back(nullptr);
  // Returns only on failure; ignored signals and LX_DRIVES carry over into the new program.
  execv(program.c_str(), argv.data());
  std::fprintf(stderr, "lernox %.*s: %s: %s\n", static_cast<int>(command.size()), command.data(),
               program.c_str(), std::strerror(errno));
  return kExitUnreadable;
}
