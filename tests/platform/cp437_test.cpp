// The compile-time and run-time code page 437 conversions.
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

TEST(Cp437, LiteralBecomesCodePageBytes) {
  constexpr std::string_view text = "Möglichkeit äöüÄÖÜßé ─"_cp;
  EXPECT_EQ(text, std::string_view("M\x94glichkeit \x84\x94\x81\x8E\x99\x9A\xE1\x82 \xC4"));
}

TEST(Cp437, EveryByteRoundTripsThroughUtf8) {
  for (int b = 1; b < 256; ++b) {
    std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(byte)), byte) << b;
  }
}

TEST(Cp437, CharactersWithoutAFormAreDropped) {
  EXPECT_EQ(Utf8ToCp437("a€b"), "ab");
  EXPECT_EQ(Utf8ToCp437("\xC3"), "");
}

// The lookup gives each character of the committed table its text and every other none, in the
// plane where it uses direct tables and above it.
TEST(Cp437, EveryCharacterHasTheTransliterationOfTheTable) {
  struct Entry {
    char32_t code_point;
    std::string_view text;
  };
  constexpr Entry kTable[] = {
#include "platform/devices/transliteration.inc"
  };
  std::size_t next = 0;
  int wrong = 0;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    const std::optional<std::string_view> found = TransliterationOf(c);
    const bool listed = next < std::size(kTable) && kTable[next].code_point == c;
    if (listed ? found != kTable[next].text : found.has_value()) {
      ADD_FAILURE() << "U+" << std::hex << static_cast<uint32_t>(c);
      if (++wrong == 10) break;
    }
    if (listed) ++next;
  }
  EXPECT_EQ(next, std::size(kTable));
}
