// lernox-tool: dispatches the launcher's commands on library files to their procedures, and says
// how they are called. The lernox launcher runs it for those words.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "lernox/lernox_tool.h"

namespace {

struct Command {
  std::string_view word;
  int (*run)(const std::vector<std::string>& words);  // null: the program lernox-WORD runs it
  std::string_view usage;                             // its lines of the whole usage
};

// One line a command.
const Command kCommands[] = {
    {"check", CheckCommand, kCheckUsage},    {"import", nullptr, kImportUsage},
    {"export", ExportCommand, kExportUsage}, {"verlauf", HistoryCommand, kHistoryUsage},
    {"blatt", nullptr, kBlattUsage},
};

void PrintUsage(std::FILE* stream) {
  std::fputs("Aufruf: lernox [VERZEICHNIS | BIBLIOTHEK.BIB]\n", stream);
  for (const Command& command : kCommands)
    std::fprintf(stream, "        %.*s", static_cast<int>(command.usage.size()),
                 command.usage.data());
  std::fputs("        lernox --version\n", stream);
}

}  // namespace

int main(int argc, char** argv) {
  PrepareToolProcess();
  std::vector<std::string> words(argv + 1, argv + argc);
  if (words.size() == 1 && words[0] == "--version") {
    std::printf("LERNOX-PRO %s\n", LX_VERSION);
    return kExitOk;
  }
  if (words.empty() || words[0] == "--help" || words[0] == "-h") {
    PrintUsage(words.empty() ? stderr : stdout);
    return words.empty() ? kExitUnreadable : kExitOk;
  }
  const std::string word = words[0];
  words.erase(words.begin());
  for (const Command& command : kCommands)
    if (command.word == word)
      return command.run ? command.run(words) : RunOwnProgram(command.word, words);
  std::fprintf(stderr, "lernox: unbekannter Befehl %s\n", word.c_str());
  PrintUsage(stderr);
  return kExitUnreadable;
}
