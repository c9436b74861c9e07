// lernox-blatt: the command `lernox blatt`, which lernox-tool runs; a program of its own for the
// libraries its PDF is drawn with.
#include <string>
#include <vector>

#include "lernox/lernox_tool.h"

int main(int argc, char** argv) {
  PrepareToolProcess();
  return BlattCommand(std::vector<std::string>(argv + 1, argv + argc));
}
