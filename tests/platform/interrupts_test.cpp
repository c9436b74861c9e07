// The other software interrupts: keyboard flush and current drive of INT 21h, the font addresses
// of INT 10h, and the carry flag for everything not served.
#include "platform/interrupts.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/dos.h"
#include "platform/input.h"
#include "platform/internal/host_input.h"
#include "platform/internal/host_settings.h"
#include "platform/vga.h"

TEST(Interrupts, DosFlushAndCurrentDrive) {
  HostKey('a');
  InterruptRegs in, out;
  in.ax = 0x0C00;
  CallInterrupt(0x21, in, out);
  EXPECT_FALSE(KeyboardHasKey());
  in.ax = 0x19FF;
  CallInterrupt(0x21, in, out);
  EXPECT_EQ(out.ax, 0x1900 | DosCurrentDrive());
  EXPECT_EQ(out.flags & 1, 0);
}

// Every table answers with the character height of the mode (16 on a VGA) and its last text row;
// BH=01h is the font of the current mode, the 8x16 table.
TEST(Interrupts, FontInformation) {
  struct Case {
    uint16_t bx;
    const uint8_t* table;
    int bytes;
    uint16_t es, bp;
  } cases[] = {
      {0x0100, ConsoleFont8x16(), 16 * 256, kRomFont8x16Segment, kRomFont8x16Offset},
      {0x0200, RomFont8x14(), 14 * 256, kRomFont8x14Segment, kRomFont8x14Offset},
      {0x0300, RomFont8x8(), 8 * 128, 0xF000, 0xFA6E},
      {0x0400, RomFont8x8() + 8 * 128, 8 * 128, 0xF000, 0xFE6E},
      {0x0600, ConsoleFont8x16(), 16 * 256, kRomFont8x16Segment, kRomFont8x16Offset},
  };
  for (ScreenMode mode : {ScreenMode::kText, ScreenMode::kGraphics}) {
    SetScreenMode(mode);
    for (const Case& c : cases) {
      InterruptRegs in, out;
      in.ax = 0x1130;
      in.bx = c.bx;
      in.dx = 0x1200;
      CallInterrupt(0x10, in, out);
      EXPECT_EQ(out.flags & 1, 0) << c.bx;
      EXPECT_EQ(out.es, c.es) << c.bx;
      EXPECT_EQ(out.bp, c.bp) << c.bx;
      EXPECT_EQ(out.cx, 16) << c.bx;
      EXPECT_EQ(out.dx, mode == ScreenMode::kText ? 0x1218 : 0x121D) << c.bx;
      // The returned address holds the table, also where the offset wraps.
      for (int i = 0; i < c.bytes; i += 7)
        ASSERT_EQ(PeekByte(out.es, static_cast<uint16_t>(out.bp + i)), c.table[i])
            << c.bx << " " << i;
    }
  }
}

// An EGA shows text in 14-line cells, so that is its current font.
TEST(Interrupts, FontOfTheModeFollowsTheAdapter) {
  setenv("LX_ADAPTER", "ega", 1);
  ReadHostSettings();
  InterruptRegs in, out;
  in.ax = 0x1130;
  in.bx = 0x0100;
  CallInterrupt(0x10, in, out);
  unsetenv("LX_ADAPTER");
  ReadHostSettings();
  EXPECT_EQ(out.es, kRomFont8x14Segment);
  EXPECT_EQ(out.bp, kRomFont8x14Offset);
  EXPECT_EQ(out.cx, 14);
}

TEST(Interrupts, UnknownFunctionsSetCarryAndChangeNothing) {
  struct Case {
    uint8_t number;
    uint16_t ax, bx;
  } cases[] = {{0x33, 4, 0},           {0x21, 0x0C01, 0}, {0x21, 0x4C00, 0},
               {0x10, 0x1130, 0x0800}, {0x10, 0x0013, 0}, {0x16, 0, 0}};
  for (const Case& c : cases) {
    InterruptRegs in, out;
    in.ax = c.ax;
    in.bx = c.bx;
    in.cx = 7;
    in.flags = 0x0200;
    CallInterrupt(c.number, in, out);
    EXPECT_EQ(out.flags, 0x0201) << int{c.number} << " " << c.ax;
    EXPECT_EQ(out.ax, c.ax);
    EXPECT_EQ(out.cx, 7);
  }
}
