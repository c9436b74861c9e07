// Code page 437: the byte-to-Unicode table and the compile-time conversion of UTF-8 screen texts.
// Program texts are written in UTF-8 source as "Möglichkeit"_cp and become code page 437 bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Unicode code point shown for each code page 437 byte (01h..1Fh and 7Fh as the IBM graphic
// characters, 00h as itself).
inline constexpr std::array<char32_t, 256> kCp437ToUnicode = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The code page 437 byte for a Unicode code point; -1 when the page has no such character.
// Control characters below 32 map to themselves so that key codes pass unchanged.
constexpr int UnicodeToCp437(char32_t code_point) {
  if (code_point < 0x80) return static_cast<int>(code_point);
  if (code_point == 0xA0) return 0xFF;
  for (int b = 128; b < 256; ++b)
    if (kCp437ToUnicode[static_cast<std::size_t>(b)] == code_point) return b;
  for (int b = 1; b < 32; ++b)
    if (kCp437ToUnicode[static_cast<std::size_t>(b)] == code_point) return b;
  if (code_point == 0x2302) return 0x7F;
  return -1;
}

// Decodes one UTF-8 sequence starting at text[pos]; advances pos. Returns 0xFFFD for malformed
// input.
constexpr char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(pos);
  int extra = lead < 0x80         ? 0
              : (lead >> 5) == 6  ? 1
              : (lead >> 4) == 14 ? 2
              : (lead >> 3) == 30 ? 3
                                  : -1;
  if (extra < 0 || pos + static_cast<std::size_t>(extra) >= text.size()) {
    ++pos;
    return 0xFFFD;
  }
  char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    unsigned char next = byte(pos + static_cast<std::size_t>(i));
    if ((next & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  pos += static_cast<std::size_t>(extra) + 1;
  return cp;
}

// The code page 437 text a reader would write for a character the page lacks ("EUR" for "€",
// "oe" for "œ", "-" for "–", nothing for a zero-width space or a combining mark); no value when
// there is none.
std::optional<std::string_view> TransliterationOf(char32_t code_point);

// The code page 437 letter that a base letter (a code page 437 byte) and a combining mark
// following it compose to ("ä" for "a" and U+0308, as Unicode's NFC composes them); -1 when the
// page has no such letter.
int Cp437Composed(unsigned char base, char32_t mark);

// Whether text is well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF), the
// rule by which a text file reads as UTF-8.
bool IsWellFormedUtf8(std::string_view text);
// Run-time conversion of UTF-8 text (script lines, host input); characters without a code page 437
// form are dropped.
std::string Utf8ToCp437(std::string_view utf8);
// Run-time conversion of code page 437 bytes to UTF-8 (text screen dumps, messages on stderr).
std::string Cp437ToUtf8(std::string_view cp437);

namespace cp437_detail {
// The text travels as a pack of characters rather than as a class-type template argument: clang 14
// crashes when it has to print the latter in a diagnostic.
template <typename Char, Char... kUtf8>
struct Converted {
  static constexpr char kText[] = {static_cast<char>(kUtf8)..., 0};
  static constexpr std::size_t Length() {
    std::string_view text(kText, sizeof...(kUtf8));
    std::size_t pos = 0, count = 0;
    while (pos < text.size()) {
      DecodeUtf8(text, pos);
      ++count;
    }
    return count;
  }
  static constexpr std::array<char, Length() + 1> Make() {
    std::array<char, Length() + 1> out{};
    std::string_view text(kText, sizeof...(kUtf8));
    std::size_t pos = 0, n = 0;
    while (pos < text.size()) {
      int b = UnicodeToCp437(DecodeUtf8(text, pos));
      if (b < 0) throw "character has no code page 437 form";
      out[n++] = static_cast<char>(b);
    }
    return out;
  }
  static constexpr std::array<char, Length() + 1> value = Make();
};
}  // namespace cp437_detail

#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wgnu-string-literal-operator-template"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#endif
// "Bis zum nächsten mal..."_cp is the code page 437 byte string of the UTF-8 literal, made at
// compile time; a character that code page 437 lacks does not compile.
template <typename Char, Char... kUtf8>
consteval std::string_view operator""_cp() {
  using Text = cp437_detail::Converted<Char, kUtf8...>;
  return std::string_view(Text::value.data(), Text::value.size() - 1);
}
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
