// Tests of video memory as the program programs it: write mode 0 with Set/Reset and the Bit Mask,
// latches, the logical functions, port words, offset wrap, ROM fonts and the BIOS data area.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/internal/host_settings.h"
#include "platform/platform.h"

namespace {

constexpr uint16_t kSeq = 0x3C4, kGc = 0x3CE;

// The pixels x..x+7 of row y as colour attributes.
std::array<int, 8> ByteColours(int x, int y) {
  std::array<int, 8> colours{};
  for (int k = 0; k < 8; ++k) colours[static_cast<size_t>(k)] = PixelAttribute(x + k, y);
  return colours;
}

// Paints the eight pixels of a byte column with colours 1..8 so that every plane holds a pattern.
void PaintRamp(int x, int y) {
  for (int k = 0; k < 8; ++k) DrawPoint(x + k, y, k + 1);
}

uint16_t Offset(int x, int y) {
  return static_cast<uint16_t>(y * kBytesPerRow + x / 8);
}

class VgaTest : public ::testing::Test {
 protected:
  void SetUp() override { SetScreenMode(ScreenMode::kGraphics); }
  void TearDown() override { SetScreenMode(ScreenMode::kGraphics); }
};

TEST_F(VgaTest, SetResetWithBitMaskChangesExactlyTheMaskedPixels) {
  PaintRamp(96, 40);
  const auto before = ByteColours(96, 40);
  OutPortWord(kSeq, 0x0F02);  // Map Mask: all planes
  OutPortWord(kGc, 0x0F01);   // Enable Set/Reset: all planes
  OutPortWord(kGc, 0x0E00);   // Set/Reset: colour 14
  OutPortByte(kGc, 0x08);
  OutPortByte(kGc + 1, 0b10100101);
  (void)PeekByte(kVideoSegment, Offset(96, 40));
  PokeByte(kVideoSegment, Offset(96, 40), 0x00);  // the data byte is replaced by Set/Reset
  const auto after = ByteColours(96, 40);
  for (int k = 0; k < 8; ++k) {
    const bool masked = (0b10100101 >> (7 - k)) & 1;
    EXPECT_EQ(after[static_cast<size_t>(k)], masked ? 14 : before[static_cast<size_t>(k)]) << k;
  }
  // Neighbouring bytes and rows are untouched.
  EXPECT_EQ(PixelAttribute(95, 40), 0);
  EXPECT_EQ(PixelAttribute(104, 40), 0);
  EXPECT_EQ(PixelAttribute(96, 41), 0);
}

TEST_F(VgaTest, UnmaskedBitsComeFromTheLatchesOfTheLastRead) {
  PaintRamp(0, 0);
  const auto source = ByteColours(0, 0);
  (void)PeekByte(kVideoSegment, Offset(0, 0));  // latches now hold byte 0
  OutPortWord(kGc, 0x0F08);                     // Bit Mask 0Fh: the right four pixels
  OutPortWord(kGc, 0x0F01);
  OutPortWord(kGc, 0x0C00);  // colour 12
  PokeByte(kVideoSegment, Offset(200, 100), 0);
  const auto written = ByteColours(200, 100);
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(written[static_cast<size_t>(k)], source[static_cast<size_t>(k)]);
  for (int k = 4; k < 8; ++k) EXPECT_EQ(written[static_cast<size_t>(k)], 12);
}

TEST_F(VgaTest, ReadReturnsThePlaneOfReadMapSelect) {
  DrawPoint(8, 0, 0b1010);  // planes 1 and 3 hold bit 7 of byte 1
  const uint8_t expected[4] = {0x00, 0x80, 0x00, 0x80};
  for (uint8_t plane = 0; plane < 4; ++plane) {
    OutPortWord(kGc, static_cast<uint16_t>(plane << 8 | 0x04));
    EXPECT_EQ(PeekByte(kVideoSegment, 1), expected[plane]) << int{plane};
  }
}

TEST_F(VgaTest, MapMaskLimitsTheWriteToItsPlanes) {
  OutPortByte(kSeq, 0x02);
  OutPortByte(kSeq + 1, 0x05);  // planes 0 and 2
  PokeByte(kVideoSegment, 10, 0xFF);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(PixelAttribute(80 + k, 0), 5);
}

TEST_F(VgaTest, LogicalFunctionsCombineWithTheLatches) {
  struct Case {
    uint8_t function_bits;
    int expected;
  };
  // Old colour 0b0110 everywhere, Set/Reset colour 0b0011.
  for (const Case& c :
       {Case{0x00, 0b0011}, Case{0x08, 0b0010}, Case{0x10, 0b0111}, Case{0x18, 0b0101}}) {
    SetScreenMode(ScreenMode::kGraphics);
    for (int k = 0; k < 8; ++k) DrawPoint(k, 0, 0b0110);
    OutPortWord(kGc, 0x0F01);
    OutPortWord(kGc, 0x0300);
    OutPortWord(kGc, static_cast<uint16_t>(c.function_bits << 8 | 0x03));
    (void)PeekByte(kVideoSegment, 0);
    PokeByte(kVideoSegment, 0, 0);
    EXPECT_EQ(PixelAttribute(3, 0), c.expected) << int{c.function_bits};
  }
}

TEST_F(VgaTest, WithoutSetResetTheDataByteIsWritten) {
  OutPortWord(kSeq, 0x0302);  // planes 0 and 1
  PokeByte(kVideoSegment, 0, 0xF0);
  EXPECT_EQ(ByteColours(0, 0), (std::array<int, 8>{3, 3, 3, 3, 0, 0, 0, 0}));
}

TEST_F(VgaTest, WordPortWritesEqualIndexThenData) {
  OutPortWord(kGc, 0x0F01);
  OutPortWord(kGc, 0x0900);
  PokeByte(kVideoSegment, 0, 0);
  OutPortByte(kGc, 0x00);
  OutPortByte(kGc + 1, 0x06);
  PokeByte(kVideoSegment, 1, 0);
  EXPECT_EQ(PixelAttribute(0, 0), 9);
  EXPECT_EQ(PixelAttribute(8, 0), 6);
}

TEST_F(VgaTest, OffsetsWrapAtSixteenBits) {
  PokeByte(kVideoSegment, 0xFFFF, 0xAB);
  PokeByte(kVideoSegment, 0x0000, 0xCD);
  EXPECT_EQ(PeekWord(kVideoSegment, 0xFFFF), 0xCDAB);
  EXPECT_EQ(VideoPlanes()[0][0xFFFF], 0xAB);
  // Memory past the 480 rows shown does not show.
  for (int y = 0; y < kScreenHeight; y += 53) EXPECT_EQ(PixelAttribute(0, y), y == 0 ? 15 : 0);
  // Other segments are not video memory.
  PokeByte(0xB800, 0, 0xFF);
  EXPECT_EQ(PeekByte(0xB800, 0), 0);
}

TEST_F(VgaTest, PlatformDrawingLeavesRegistersAndLatchesAlone) {
  PaintRamp(0, 0);
  const auto source = ByteColours(0, 0);
  OutPortWord(kSeq, 0x0F02);
  OutPortWord(kGc, 0x0F01);
  OutPortWord(kGc, 0x0400);
  OutPortWord(kGc, 0xF008);
  (void)PeekByte(kVideoSegment, 0);
  FillRectangle(0, 0, 639, 10, 9);  // repaints byte 0, but the latches keep what was read
  DrawLine(0, 20, 639, 20, 2);
  PokeByte(kVideoSegment, Offset(0, 30), 0);
  const auto written = ByteColours(0, 30);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(written[static_cast<size_t>(k)], 4);
  for (int k = 4; k < 8; ++k)
    EXPECT_EQ(written[static_cast<size_t>(k)], source[static_cast<size_t>(k)]);
}

TEST_F(VgaTest, ModeSwitchClearsAndResetsTheRegisters) {
  OutPortWord(kGc, 0x0F01);
  OutPortWord(kGc, 0x0100);
  OutPortWord(kGc, 0x0108);
  OutPortWord(kSeq, 0x0102);
  FillRectangle(0, 0, 639, 479, 5);
  SetScreenMode(ScreenMode::kGraphics);
  EXPECT_EQ(PixelAttribute(320, 240), 0);
  (void)PeekByte(kVideoSegment, 0);
  PokeByte(kVideoSegment, 0, 0xFF);  // defaults: all planes, data byte, full mask
  EXPECT_EQ(ByteColours(0, 0), (std::array<int, 8>{15, 15, 15, 15, 15, 15, 15, 15}));
}

TEST_F(VgaTest, RomFontsAreReadableWhereTheBiosKeepsThem) {
  for (int code : {0, int{'A'}, 127, 146, 147, 255}) {
    for (int row = 0; row < 8; ++row) {
      const auto offset = static_cast<uint16_t>(kRomFont8x8Offset + code * 8 + row);
      EXPECT_EQ(PeekByte(kRomFont8x8Segment, offset), RomFont8x8()[code * 8 + row]) << code;
    }
  }
  for (int code : {int{'A'}, 200, 255})
    for (int row = 0; row < 14; ++row)
      EXPECT_EQ(PeekByte(kRomFont8x14Segment,
                         static_cast<uint16_t>(kRomFont8x14Offset + code * 14 + row)),
                RomFont8x14()[code * 14 + row]);
}

TEST_F(VgaTest, BiosDataAreaDescribesTheAdapter) {
  struct Case {
    const char* adapter;
    uint16_t port, height;
  };
  for (const Case& c : {Case{nullptr, 0x3D4, 16}, Case{"mono", 0x3B4, 14}, Case{"ega", 0x3D4, 14},
                        Case{"vga", 0x3D4, 16}}) {
    if (c.adapter)
      setenv("LX_ADAPTER", c.adapter, 1);
    else
      unsetenv("LX_ADAPTER");
    ReadHostSettings();
    EXPECT_EQ(PeekWord(0x40, 0x63), c.port) << (c.adapter ? c.adapter : "default");
    EXPECT_EQ(PeekWord(0x40, 0x85), c.height);
    EXPECT_EQ(PeekWord(0x00, 0x463), c.port);  // the same bytes through another segment
  }
  unsetenv("LX_ADAPTER");
  ReadHostSettings();
}

TEST_F(VgaTest, GenerationMovesWithEveryVisibleChange) {
  uint64_t generation = DisplayGeneration();
  auto moved = [&] {
    const uint64_t now = DisplayGeneration();
    const bool result = now > generation;
    generation = now;
    return result;
  };
  PokeByte(kVideoSegment, 5, 0x11);
  EXPECT_TRUE(moved());
  DrawLine(0, 0, 10, 10, 3);
  EXPECT_TRUE(moved());
  PaletteSet(3, 63);
  EXPECT_TRUE(moved());
  TextPrint("x");
  EXPECT_TRUE(moved());
  (void)PeekByte(kVideoSegment, 5);
  EXPECT_FALSE(moved());
}

}  // namespace
