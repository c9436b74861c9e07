// Builds the manual as the program shows it: the UTF-8 source with LF line ends becomes code page
// 437 with CR LF. A character the code page lacks, a control character or a line wider than the
// viewer's text area stops the build with the line it is on.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/cp437.h"

namespace {

// The text viewer shows 77 characters a row; one is kept free at the right.
constexpr std::size_t kLongestLine = 76;

bool Fail(const char* source, int line_number, const std::string& why) {
  std::cerr << source << ":" << line_number << ": " << why << "\n";
  return false;
}

bool Convert(const char* source, std::istream& in, std::string& out) {
  std::string line;
  int line_number = 0;
  while (std::getline(in, line)) {
    ++line_number;
    if (!line.empty() && line.back() == '\r') return Fail(source, line_number, "CR in the source");
    std::string converted;
    for (std::size_t pos = 0; pos < line.size();) {
      const char32_t code_point = DecodeUtf8(line, pos);
      if (code_point < 32) return Fail(source, line_number, "control character");
      const int byte = UnicodeToCp437(code_point);
      if (byte < 0 || code_point == 0xFFFD)
        return Fail(source, line_number, "character outside code page 437");
      converted += static_cast<char>(byte);
    }
    if (converted.size() > kLongestLine)
      return Fail(source, line_number, "longer than " + std::to_string(kLongestLine));
    out += converted + "\r\n";
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_manual SOURCE.txt TARGET\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot be read\n";
    return 1;
  }
  std::string manual;
  if (!Convert(argv[1], in, manual)) return 1;
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << manual;
  out.close();
  if (!out) {
    std::cerr << argv[2] << ": cannot be written\n";
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
