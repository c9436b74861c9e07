// The floor of the command-line benchmarks: a process that reads a file line by line with
// std::getline and prints how many bytes its lines hold, as any small C++ tool would.
#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::ifstream in(argv[1], std::ios::binary);
  std::string line;
  std::size_t bytes = 0;
  while (std::getline(in, line)) bytes += line.size();
  std::printf("%zu\n", bytes);
  return in.bad() ? 1 : 0;
}
