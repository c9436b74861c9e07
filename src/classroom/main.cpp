// lernox-klasse: dispatches the launcher's class commands `klasse` and `abgeben`.
#include <cstdio>
#include <string>
#include <vector>

#include "classroom/classroom.h"
#include "lernox/lernox_tool.h"

int main(int argc, char** argv) {
  // As lernox-tool: SIGPIPE and SIGXFSZ ignored, an output's temporary file removed on a signal,
  // the inputs' drive mapped for the libraries the report reads.
  PrepareToolProcess();
  std::vector<std::string> words(argv + 1, argv + argc);
  if (words.empty()) {
    std::fprintf(stderr, "usage: %s       %s", std::string(kClassUsage).c_str(),
                 std::string(kHandInUsage).c_str());
    return kExitUnreadable;
  }
  const std::string word = words[0];
  words.erase(words.begin());
  if (word == "klasse") return ClassCommand(words);
  if (word == "abgeben") return HandInCommand(words);
  std::fprintf(stderr, "lernox: unknown command %s\n", word.c_str());
  return kExitUnreadable;
}
