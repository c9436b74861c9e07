// The command interpreter: "program file" runs the program on the file, both DOS paths
// translated to host paths, without a shell, and returns when the program has ended.
#include <string>

#include "platform/dos.h"
#include "platform/internal/dos_host.h"
#include "platform/internal/host_program.h"

namespace {

std::string_view WithoutBlanksAround(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

void DosShell(std::string_view command_line) {
  // As the interpreter read it: blanks before the program and after the file do not count, and a
  // run of blanks parts the two. Everything after that run is the one argument, so no blank,
  // quote or semicolon in the file path can change what runs.
  const std::string_view line = WithoutBlanksAround(command_line);
  const std::size_t blank = line.find(' ');
  std::string program = DosToHostPath(line.substr(0, blank));
  if (program.empty()) return;
  std::vector<std::string> argv = {program};
  if (blank != std::string_view::npos) {
    std::string file = DosToHostPath(WithoutBlanksAround(line.substr(blank)));
    if (file.empty()) return;
    argv.push_back(file);
  }
  RunHostProgram({DosEditorCommand(argv)});
}
