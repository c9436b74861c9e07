// Tests of the glyph tables: their layout, known glyph rows, the pointer triangles of codes 16,
// 17, 30 and 31, and the font file lernox.fnt.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "support/test_support.h"

namespace {

struct Table {
  const char* name;
  const uint8_t* glyphs;
  int height;
};

std::vector<Table> Tables() {
  return {{"8x8", RomFont8x8(), 8}, {"8x14", RomFont8x14(), 14}, {"8x16", ConsoleFont8x16(), 16}};
}

std::vector<uint8_t> Glyph(const Table& table, int code) {
  const uint8_t* start = table.glyphs + code * table.height;
  return {start, start + table.height};
}

int SetPixels(const std::vector<uint8_t>& glyph) {
  int count = 0;
  for (uint8_t row : glyph) count += std::popcount(row);
  return count;
}

TEST(FontTest, LetterAInEveryTable) {
  const std::vector<uint8_t> a8 = {0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00};
  const std::vector<uint8_t> a14 = {0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6,
                                    0xFE, 0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00};
  std::vector<uint8_t> a16 = a14;
  a16.insert(a16.end(), {0x00, 0x00});
  EXPECT_EQ(Glyph(Tables()[0], 'A'), a8);
  EXPECT_EQ(Glyph(Tables()[1], 'A'), a14);
  EXPECT_EQ(Glyph(Tables()[2], 'A'), a16);
}

TEST(FontTest, BlankAndVisibleCodes) {
  for (const Table& table : Tables()) {
    for (int code : {0, 32, 255}) EXPECT_EQ(SetPixels(Glyph(table, code)), 0) << table.name << code;
    for (int code = 1; code < 255; ++code) {
      if (code == 32) continue;
      EXPECT_GT(SetPixels(Glyph(table, code)), 0) << table.name << " " << code;
    }
    // Full block and the German letters.
    EXPECT_EQ(SetPixels(Glyph(table, 219)), 8 * table.height) << table.name;
    for (int code : {132, 148, 129, 142, 153, 154, 225})
      EXPECT_NE(Glyph(table, code), Glyph(table, code == 225 ? 'B' : 'a')) << table.name << code;
  }
}

// Codes 16 and 17 are solid triangles pointing right and left, not the arrows of codes 26 and 27;
// 30 and 31 likewise point up and down, unlike 24 and 25.
TEST(FontTest, PointerTrianglesAreSolid) {
  for (const Table& table : Tables()) {
    const auto right = Glyph(table, 16), left = Glyph(table, 17);
    EXPECT_NE(right, Glyph(table, 26)) << table.name;
    EXPECT_NE(left, Glyph(table, 27)) << table.name;
    EXPECT_NE(Glyph(table, 30), Glyph(table, 24)) << table.name;
    EXPECT_NE(Glyph(table, 31), Glyph(table, 25)) << table.name;
    int widest = 0, rows = 0;
    for (int r = 0; r < table.height; ++r) {
      const uint8_t row = right[static_cast<size_t>(r)];
      if (row == 0) continue;
      ++rows;
      EXPECT_TRUE(row & 0x80) << table.name << " row " << r;  // flat side on the left
      EXPECT_EQ(std::countl_one(row), std::popcount(row)) << table.name << " row " << r;
      widest = std::max(widest, std::popcount(row));
      EXPECT_TRUE(left[static_cast<size_t>(r)] & 0x02) << table.name << " row " << r;
    }
    EXPECT_GE(widest, 7) << table.name;
    EXPECT_GE(rows, 7) << table.name;
  }
}

TEST(FontTest, FontFileHoldsTheConsoleFont) {
  const std::string file = ReadFile(std::string(LX_SOURCE_DIR) + "/assets/lernox.fnt");
  ASSERT_EQ(file.size(), 7u + 4096u);
  EXPECT_EQ(static_cast<uint8_t>(file[0]), 0xFD);
  EXPECT_EQ(static_cast<uint8_t>(file[5]) | static_cast<uint8_t>(file[6]) << 8, 4096);
  EXPECT_EQ(0, std::memcmp(file.data() + 7, ConsoleFont8x16(), 4096));
}

}  // namespace
