// Converts a code page 437 text with DOS line ends (the manual) into UTF-8 with Unix line ends for
// the documentation directory: stdin to stdout. A tab stays a tab; a closing end-of-file byte
// (1Ah) is dropped.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "platform/cp437.h"

int main() {
  std::string text{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
  if (!text.empty() && text.back() == '\x1A') text.pop_back();
  std::string out;
  std::string line;
  auto end_line = [&] {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    for (char c : line) out += c == '\t' ? std::string(1, c) : Cp437ToUtf8(std::string(1, c));
    out += '\n';
    line.clear();
  };
  for (char c : text) {
    if (c == '\n')
      end_line();
    else
      line += c;
  }
  if (!line.empty()) end_line();
  std::cout << out;
  return std::cout.good() ? 0 : 1;
}
