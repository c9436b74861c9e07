// The software interrupts the program raises: the mouse driver (INT 33h), keyboard flush and
// current drive (INT 21h) and the font information of the video BIOS (INT 10h).
#include "platform/interrupts.h"

#include <cstdint>

#include "platform/dos.h"
#include "platform/input.h"
#include "platform/vga.h"

namespace {
constexpr uint16_t kCarry = 1;

uint8_t High(uint16_t word) {
  return static_cast<uint8_t>(word >> 8);
}
uint16_t WithLow(uint16_t word, uint8_t low) {
  return static_cast<uint16_t>((word & 0xFF00) | low);
}

bool MouseDriver(InterruptRegs& regs) {
  switch (regs.ax) {
    case 0:
      regs.ax = MouseDriverReset();
      regs.bx = 2;  // two buttons
      return true;
    case 1:
      MouseDriverShow();
      return true;
    case 2:
      MouseDriverHide();
      return true;
    case 3:
      MouseDriverStatus(regs.bx, regs.cx, regs.dx);
      return true;
    default:
      return false;
  }
}

bool Dos(InterruptRegs& regs) {
  if (regs.ax == 0x0C00) {
    KeyboardFlush();
    return true;
  }
  if (High(regs.ax) == 0x19) {
    regs.ax = WithLow(regs.ax, static_cast<uint8_t>(DosCurrentDrive()));
    return true;
  }
  return false;
}

// AX=1130h as a VGA BIOS answers it: es:bp the table BH asks for, cx the character height of the
// current mode and dl its last text row. BH=01h is the font of the current mode (the 8x16 table
// on a VGA, which shows both modes in 16-line cells), BH=03h and 04h the lower and upper half of
// the 8x8 table.
bool VideoBios(InterruptRegs& regs) {
  if (regs.ax != 0x1130) return false;
  const uint16_t char_height = PeekWord(0x0040, 0x0085);
  switch (High(regs.bx)) {
    case 0x04:
      regs.es = kRomFont8x8Segment;
      regs.bp = static_cast<uint16_t>(kRomFont8x8Offset + 128 * 8);
      break;
    case 0x01:
      regs.es = char_height == 14 ? kRomFont8x14Segment : kRomFont8x16Segment;
      regs.bp = char_height == 14 ? kRomFont8x14Offset : kRomFont8x16Offset;
      break;
    case 0x02:
      regs.es = kRomFont8x14Segment;
      regs.bp = kRomFont8x14Offset;
      break;
    case 0x03:
      regs.es = kRomFont8x8Segment;
      regs.bp = kRomFont8x8Offset;
      break;
    case 0x06:
      regs.es = kRomFont8x16Segment;
      regs.bp = kRomFont8x16Offset;
      break;
    default:
      return false;
  }
  regs.cx = char_height;
  const uint8_t rows = CurrentScreenMode() == ScreenMode::kText ? 25 : 30;
  regs.dx = WithLow(regs.dx, static_cast<uint8_t>(rows - 1));
  return true;
}
}  // namespace

void CallInterrupt(uint8_t number, const InterruptRegs& in, InterruptRegs& out) {
  InterruptRegs regs = in;
  regs.flags = static_cast<uint16_t>(in.flags & ~kCarry);
  bool served = number == 0x33   ? MouseDriver(regs)
                : number == 0x21 ? Dos(regs)
                : number == 0x10 ? VideoBios(regs)
                                 : false;
  if (!served) {
    regs = in;
    regs.flags = static_cast<uint16_t>(in.flags | kCarry);
  }
  out = regs;
}
