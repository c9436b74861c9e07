// lernox-import: the command `lernox import`, which lernox-tool runs; a program of its own for the
// libraries it reads HTML fields and composes text with.
#include <string>
#include <vector>

#include "lernox/lernox_tool.h"

int main(int argc, char** argv) {
  PrepareToolProcess();
  return ImportCommand(std::vector<std::string>(argv + 1, argv + argc));
}
