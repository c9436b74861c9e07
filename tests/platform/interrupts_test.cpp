// The other software interrupts: keyboard flush and current drive of INT 21h, the font addresses
// of INT 10h, and the carry flag for everything not served.
#include "platform/interrupts.h"

#include <gtest/gtest.h>

#include "platform/dos.h"
#include "platform/input.h"
#include "platform/internal/host_input.h"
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

TEST(Interrupts, FontInformation) {
  InterruptRegs in, out;
  in.ax = 0x1130;
  in.bx = 0x0200;
  CallInterrupt(0x10, in, out);
  EXPECT_EQ(out.es, kRomFont8x14Segment);
  EXPECT_EQ(out.bp, kRomFont8x14Offset);
  EXPECT_EQ(out.cx, 14);
  // The returned address holds the 8x14 glyphs.
  for (int i = 0; i < 14 * 256; i += 97)
    EXPECT_EQ(PeekByte(out.es, static_cast<uint16_t>(out.bp + i)), RomFont8x14()[i]) << i;
  in.bx = 0x0100;
  CallInterrupt(0x10, in, out);
  EXPECT_EQ(out.es, 0xF000);
  EXPECT_EQ(out.bp, 0xFA6E);
  EXPECT_EQ(out.cx, 8);
}

TEST(Interrupts, UnknownFunctionsSetCarryAndChangeNothing) {
  struct Case {
    uint8_t number;
    uint16_t ax, bx;
  } cases[] = {{0x33, 4, 0},           {0x21, 0x0C01, 0}, {0x21, 0x4C00, 0},
               {0x10, 0x1130, 0x0600}, {0x10, 0x0013, 0}, {0x16, 0, 0}};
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
