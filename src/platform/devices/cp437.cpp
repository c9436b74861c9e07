// Run-time conversions between UTF-8 and code page 437.
// The compile-time form for program texts lives in cp437.h.
#include "platform/cp437.h"

std::string Utf8ToCp437(std::string_view utf8) {
  std::string out;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    // Malformed bytes decode to 0xFFFD, which the table lacks, so they are dropped too; DecodeUtf8
    // moves pos on even then, so the loop ends.
    int b = UnicodeToCp437(DecodeUtf8(utf8, pos));
    if (b >= 0) out.push_back(static_cast<char>(b));
  }
  return out;
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  for (unsigned char c : cp437) {
    // Byte 0 becomes a blank, so the result never holds a NUL.
    char32_t cp = c == 0 ? U' ' : kCp437ToUnicode[c];
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      // Byte 0x81 is U+00FC: 0xC0 | 3 and 0x80 | 0x3C give C3 BC.
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}
