// Tests of the glyph tables: the rows of the VGA BIOS, distinct box drawing codes, the pointer
// triangles of codes 16, 17, 30 and 31, the font file lernox.fnt, and the tables against the VGA
// BIOS image of Debian's vgabios package where it is installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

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

// Rows of the VGA BIOS's own tables, where console fonts draw other shapes.
TEST(FontTest, GlyphsHoldTheBiosRows) {
  struct Case {
    int table, code;
    std::vector<uint8_t> rows;
  } cases[] = {
      {0, '0', {0x7C, 0xC6, 0xCE, 0xDE, 0xF6, 0xE6, 0x7C, 0x00}},
      {0, 'A', {0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00}},
      {0, 'm', {0x00, 0x00, 0xCC, 0xFE, 0xFE, 0xD6, 0xC6, 0x00}},
      {0, 225, {0x00, 0x78, 0xCC, 0xF8, 0xCC, 0xF8, 0xC0, 0xC0}},
      {0, 16, {0x80, 0xE0, 0xF8, 0xFE, 0xF8, 0xE0, 0x80, 0x00}},
      {0, 17, {0x02, 0x0E, 0x3E, 0xFE, 0x3E, 0x0E, 0x02, 0x00}},
      {1,
       '0',
       {0x00, 0x00, 0x7C, 0xC6, 0xCE, 0xDE, 0xF6, 0xE6, 0xC6, 0xC6, 0x7C, 0x00, 0x00, 0x00}},
      {1,
       'A',
       {0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00}},
      {1,
       'm',
       {0x00, 0x00, 0x00, 0x00, 0x00, 0xEC, 0xFE, 0xD6, 0xD6, 0xD6, 0xC6, 0x00, 0x00, 0x00}},
      {1,
       225,
       {0x00, 0x00, 0x00, 0x00, 0x7C, 0xC6, 0xFC, 0xC6, 0xC6, 0xFC, 0xC0, 0xC0, 0x40, 0x00}},
      {1, 16, {0x00, 0x00, 0x80, 0xC0, 0xE0, 0xF8, 0xFE, 0xF8, 0xE0, 0xC0, 0x80, 0x00, 0x00, 0x00}},
      {1, 17, {0x00, 0x00, 0x02, 0x06, 0x0E, 0x3E, 0xFE, 0x3E, 0x0E, 0x06, 0x02, 0x00, 0x00, 0x00}},
      {2, 16, {0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFE, 0xF8, 0xF0, 0xE0, 0xC0, 0x80, 0, 0, 0, 0}},
      {2, 17, {0x00, 0x02, 0x06, 0x0E, 0x1E, 0x3E, 0xFE, 0x3E, 0x1E, 0x0E, 0x06, 0x02, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const Table table = Tables()[static_cast<size_t>(c.table)];
    EXPECT_EQ(Glyph(table, c.code), c.rows) << table.name << " code " << c.code;
  }
}

// Every line and block code has a shape of its own: a double line is no copy of a single one.
TEST(FontTest, BoxDrawingCodesAreDistinct) {
  for (const Table& table : Tables()) {
    for (int a = 179; a <= 223; ++a)
      for (int b = a + 1; b <= 223; ++b)
        EXPECT_NE(Glyph(table, a), Glyph(table, b)) << table.name << " codes " << a << ", " << b;
  }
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

TEST(FontTest, FontFileHoldsTheBios8x16Font) {
  const std::string file = ReadFile(std::string(LX_SOURCE_DIR) + "/assets/lernox.fnt");
  ASSERT_EQ(file.size(), 7u + 4096u);
  EXPECT_EQ(static_cast<uint8_t>(file[0]), 0xFD);
  EXPECT_EQ(static_cast<uint8_t>(file[5]) | static_cast<uint8_t>(file[6]) << 8, 4096);
  EXPECT_EQ(0, std::memcmp(file.data() + 7, ConsoleFont8x16(), 4096));
}

// The tables equal the ROM image's glyph for glyph. Each table is found in the image by glyphs
// every VGA font holds alike: blank codes 0 and 32, the full block and the left and right half
// blocks.
TEST(FontTest, TablesEqualTheVgaBiosImage) {
  const std::string rom_path = "/usr/share/vgabios/vgabios.bin";
  if (!std::filesystem::exists(rom_path))
    GTEST_SKIP() << rom_path << " is missing: the Debian package vgabios is not installed";
  const std::string rom = ReadFile(rom_path);
  for (const Table& table : Tables()) {
    const size_t height = static_cast<size_t>(table.height);
    auto rows_at = [&](size_t start, int code, uint8_t value) {
      const size_t first = start + static_cast<size_t>(code) * height;
      return std::all_of(rom.begin() + static_cast<std::ptrdiff_t>(first),
                         rom.begin() + static_cast<std::ptrdiff_t>(first + height),
                         [&](char b) { return static_cast<uint8_t>(b) == value; });
    };
    std::vector<size_t> starts;
    for (size_t start = 0; start + 256 * height <= rom.size(); ++start)
      if (rows_at(start, 0, 0x00) && rows_at(start, 32, 0x00) && rows_at(start, 219, 0xFF) &&
          rows_at(start, 221, 0xF0) && rows_at(start, 222, 0x0F))
        starts.push_back(start);
    ASSERT_EQ(starts.size(), 1u) << table.name;
    for (int code = 0; code < 256; ++code) {
      const char* bios = rom.data() + starts[0] + static_cast<size_t>(code) * height;
      EXPECT_EQ(Glyph(table, code), std::vector<uint8_t>(bios, bios + height))
          << table.name << " code " << code;
    }
  }
}

}  // namespace
