// The command interpreter: "program file" runs the program on the file, both DOS paths
// translated to host paths (a bare program name not in the current directory looked up on
// PATH), without a shell, and returns when the program has ended.
#include <sys/stat.h>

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

std::string PathOfBareName(std::string_view program) {
  if (program.empty() || program.find_first_of(":\\/") != std::string_view::npos) return "";
  return DosFindOnPath(DosCp437ToUtf8(program));
}

// The host program of the program path: the file the DOS path names, else a bare name's program
// on PATH.
std::string ProgramHostPath(std::string_view program) {
  std::string host = DosToHostPath(program);
  struct stat info;
  if (host.empty() || stat(host.c_str(), &info) == 0) return host;
  std::string on_path = PathOfBareName(program);
  return on_path.empty() ? host : on_path;
}

}  // namespace

bool DosProgramOnPath(std::string_view program) {
  return !PathOfBareName(program).empty();
}

bool DosShellLacksTerminal(std::string_view command_line) {
  const std::string_view line = WithoutBlanksAround(command_line);
  const std::string program = ProgramHostPath(line.substr(0, line.find(' ')));
  return !program.empty() && DosEditorLacksTerminal(program);
}

void DosShell(std::string_view command_line) {
  // As the interpreter read it: blanks before the program and after the file do not count, and a
  // run of blanks parts the two. Everything after that run is the one argument, so no blank,
  // quote or semicolon in the file path can change what runs.
  const std::string_view line = WithoutBlanksAround(command_line);
  const std::size_t blank = line.find(' ');
  std::string program = ProgramHostPath(line.substr(0, blank));
  if (program.empty()) return;
  std::vector<std::string> argv = {program};
  if (blank != std::string_view::npos) {
    std::string file = DosToHostPath(WithoutBlanksAround(line.substr(blank)));
    if (file.empty()) return;
    argv.push_back(file);
  }
  RunHostProgram({DosEditorCommand(argv)});
}
