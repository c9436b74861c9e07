// Writes the transliteration table of the characters code page 437 lacks, as glibc's iconv
// transliterates them from UTF-8 to CP437 in the locale-neutral C.UTF-8 locale: "€" as "EUR",
// "œ" as "oe", "–" as "-", a zero-width space or a combining mark as nothing. A character iconv
// can only show as "?" gets no entry.
//
//   make_transliteration OUTPUT.inc
//
// The table is committed, so that builds without glibc have it too; a test runs this tool and
// compares its output with the committed file.
#include <iconv.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "platform/cp437.h"

namespace {

// The low quotation marks that German text opens a quote with: iconv writes them as two commas,
// which no reader of a DOS screen would; they become the plain quote their high partners become.
struct Override {
  char32_t code_point;
  const char* text;
};
constexpr Override kOverrides[] = {{0x201A, "'"}, {0x201E, "\""}};

std::string Utf8Of(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
  return out;
}

// iconv's code page 437 text for one character, which may be empty; none when iconv has only "?".
std::optional<std::string> Transliterate(iconv_t converter, char32_t cp) {
  for (const Override& entry : kOverrides)
    if (entry.code_point == cp) return entry.text;
  std::string in = Utf8Of(cp);
  char out[64];
  char* in_pos = in.data();
  std::size_t in_left = in.size();
  char* out_pos = out;
  std::size_t out_left = sizeof out;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  if (iconv(converter, &in_pos, &in_left, &out_pos, &out_left) == static_cast<std::size_t>(-1))
    return std::nullopt;
  std::string text(out, static_cast<std::size_t>(out_pos - out));
  // A "?" in the result stands for what iconv could not write.
  if (text.find('?') != std::string::npos) return std::nullopt;
  return text;
}

// The text as a C++ string literal: plain ASCII as it is, code page 437 letters in UTF-8 through
// the compile-time conversion, as every program text is written.
std::string Literal(const std::string& text) {
  std::string out = "\"";
  bool beyond_ascii = false;
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') out.push_back('\\');
    if (c >= 0x80) beyond_ascii = true;
    out += c < 0x80 ? std::string(1, static_cast<char>(c)) : Utf8Of(kCp437ToUnicode[c]);
  }
  return out + (beyond_ascii ? "\"_cp" : "\"");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_transliteration OUTPUT.inc\n";
    return 2;
  }
  if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr) {
    std::cerr << "make_transliteration: the locale C.UTF-8 is missing\n";
    return 1;
  }
  iconv_t converter = iconv_open("CP437//TRANSLIT", "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    std::cerr << "make_transliteration: iconv has no CP437\n";
    return 1;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << "// Written by tools/transliteration/make_transliteration from glibc's iconv; never "
         "edit.\n"
         "// Each character code page 437 lacks, in code point order, with the code page 437 text\n"
         "// a reader would write for it.\n";
  int entries = 0;
  for (char32_t cp = 0x80; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    if (UnicodeToCp437(cp) >= 0) continue;
    const std::optional<std::string> text = Transliterate(converter, cp);
    if (!text) continue;
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(cp));
    out << "{" << code << ", " << Literal(*text) << "},\n";
    ++entries;
  }
  iconv_close(converter);
  out.close();
  if (!out) {
    std::cerr << "make_transliteration: cannot write " << argv[1] << "\n";
    return 1;
  }
  std::cerr << "make_transliteration: " << entries << " characters\n";
  return 0;
}
