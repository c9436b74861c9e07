// lernox-blatt: the command `lernox blatt`, which lernox-tool runs; a program of its own for the
// libraries its PDF is drawn with.
#include <string>
#include <vector>

#include "lernox/lernox_tool.h"

// fontconfig keeps its configuration and font caches until the process ends, and pango fills
// them on a thread of its own, so that they cannot be given back safely at the end: a leak check
// of this program (LeakSanitizer) leaves them out, and says nothing of it on the standard error
// that the command's messages go to.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}

int main(int argc, char** argv) {
  PrepareToolProcess();
  return BlattCommand(std::vector<std::string>(argv + 1, argv + argc));
}
