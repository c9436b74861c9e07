// The compile-time and run-time code page 437 conversions.
#include "platform/cp437.h"

#include <gtest/gtest.h>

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
