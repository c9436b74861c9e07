// Writes the composition table of code page 437: each letter of the page that Unicode writes as a
// base letter and one combining mark ("ä" as "a" and U+0308), from utf8proc's canonical
// decompositions, so that text written decomposed (as macOS tools and PDFs write it) reads as the
// page's letter.
//
//   make_composition OUTPUT.inc
//
// The table is committed, so that builds without utf8proc (the web browser's) have it too; a test
// runs this tool and compares its output with the committed file.
#include <utf8proc.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <vector>

#include "platform/cp437.h"

namespace {

struct Entry {
  char32_t base, mark;
  int byte;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_composition OUTPUT.inc\n";
    return 2;
  }
  std::vector<Entry> entries;
  for (int byte = 1; byte < 256; ++byte) {
    const char32_t code_point = kCp437ToUnicode[static_cast<std::size_t>(byte)];
    utf8proc_int32_t parts[4];
    int boundclass = 0;
    const utf8proc_ssize_t count = utf8proc_decompose_char(
        static_cast<utf8proc_int32_t>(code_point), parts, 4, UTF8PROC_DECOMPOSE, &boundclass);
    if (count != 2) continue;
    entries.push_back({static_cast<char32_t>(parts[0]), static_cast<char32_t>(parts[1]), byte});
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.base != b.base ? a.base < b.base : a.mark < b.mark;
  });
  std::ofstream out(argv[1], std::ios::binary);
  out << "// Written by tools/composition/make_composition from utf8proc's decompositions; never "
         "edit.\n"
         "// Each letter of code page 437 that is a base letter and a combining mark, ordered by\n"
         "// base and mark: {base, mark, code page 437 byte}.\n";
  for (const Entry& entry : entries) {
    char line[64];
    std::snprintf(line, sizeof line, "{0x%04X, 0x%04X, 0x%02X},\n",
                  static_cast<unsigned>(entry.base), static_cast<unsigned>(entry.mark),
                  static_cast<unsigned>(entry.byte));
    out << line;
  }
  out.close();
  if (!out) {
    std::cerr << "make_composition: cannot write " << argv[1] << "\n";
    return 1;
  }
  std::cerr << "make_composition: " << entries.size() << " letters\n";
  return 0;
}
