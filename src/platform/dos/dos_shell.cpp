// The command interpreter: "program file" runs the program on the file, both DOS paths
// translated to host paths, without a shell, and returns when the program has ended.
#include <string>

#include "platform/dos.h"
#include "platform/internal/dos_host.h"

void DosShell(std::string_view command_line) {
  // The program path ends at the first blank; everything after it is the one argument, so no
  // blank, quote or semicolon in the file path can change what runs.
  std::size_t blank = command_line.find(' ');
  std::string program = DosToHostPath(command_line.substr(0, blank));
  if (program.empty()) return;
  std::vector<std::string> argv = {program};
  if (blank != std::string_view::npos) {
    std::string file = DosToHostPath(command_line.substr(blank + 1));
    if (file.empty()) return;
    argv.push_back(file);
  }
  DosRunHostProgram(argv, false, nullptr, false);
}
