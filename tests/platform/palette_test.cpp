// Tests of the palette: the 16 defaults of the 640x480 mode, setting entries from
// 65,536 x blue + 256 x green + red values, the 6-to-8-bit scaling and restoring the default.
#include <gtest/gtest.h>

#include "platform/platform.h"

namespace {

constexpr uint32_t kDefaultRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                      0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                      0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

class PaletteTest : public ::testing::Test {
 protected:
  void TearDown() override { PaletteRestoreDefault(); }
};

TEST_F(PaletteTest, ModeSwitchGivesTheStandardDefaults) {
  PaletteSet(6, 0x3F3F3F);
  SetScreenMode(ScreenMode::kGraphics);
  for (int attribute = 0; attribute < 16; ++attribute)
    EXPECT_EQ(PaletteRgb(attribute), kDefaultRgb[attribute]) << attribute;
}

TEST_F(PaletteTest, SixBitLevelsScaleToEightBitsByRounding) {
  // round(v x 255 / 63) for every level, worked out by hand for a few and checked for all.
  const std::pair<int, uint32_t> known[] = {{0, 0},    {1, 4},    {2, 8},    {21, 85}, {31, 125},
                                            {32, 130}, {42, 170}, {62, 251}, {63, 255}};
  for (const auto& [level, eight_bit] : known) {
    PaletteSet(1, level);
    EXPECT_EQ(PaletteRgb(1), eight_bit << 16) << level;
  }
  for (int level = 0; level < 64; ++level) {
    PaletteSet(2, 65536 * level);
    const uint32_t blue = PaletteRgb(2);
    EXPECT_LE(blue, 255u);
    EXPECT_LE(std::abs(static_cast<double>(blue) - level * 255.0 / 63.0), 0.5) << level;
  }
}

TEST_F(PaletteTest, ValueHoldsBlueGreenRed) {
  PaletteSet(5, 65536 * 63 + 256 * 42 + 1);
  EXPECT_EQ(PaletteRgb(5), 0x04AAFFu);
  // Bits above the six of each component are dropped as the DAC drops them.
  PaletteSet(5, 65536 * (64 + 21) + 256 * 0xC0 + 0x7F);
  EXPECT_EQ(PaletteRgb(5), 0xFF0055u);
  // Attributes outside 0..15 change nothing.
  PaletteSet(16, 0);
  PaletteSet(-1, 0);
  EXPECT_EQ(PaletteRgb(15), 0xFFFFFFu);
}

TEST_F(PaletteTest, SetAllThenRestoreDefault) {
  int32_t values[16];
  for (int i = 0; i < 16; ++i) values[i] = 65536 * (63 - i) + 256 * (i * 4) + i;
  PaletteSetAll(values);
  EXPECT_EQ(PaletteRgb(0), 0x0000FFu);
  EXPECT_EQ(PaletteRgb(15), (uint32_t{61} << 16) | (uint32_t{243} << 8) | 194u);
  PaletteRestoreDefault();
  for (int attribute = 0; attribute < 16; ++attribute)
    EXPECT_EQ(PaletteRgb(attribute), kDefaultRgb[attribute]) << attribute;
}

}  // namespace
