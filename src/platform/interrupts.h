// The software-interrupt interface: the register record and the call that raises an interrupt.
// INT 10h (AX=1130h font information, BH=01h to 04h and 06h), INT 21h (AX=0C00h flush, AH=19h
// current drive) and INT 33h (functions 0 to 3) are served; services that need a memory buffer
// have their own calls in dos.h.
#pragma once

#include <cstdint>

// The eight words of the register record, then the segment registers that font information
// returns in (es:bp).
struct InterruptRegs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, bp = 0, si = 0, di = 0, flags = 0;
  uint16_t ds = 0, es = 0;
};

// Raises interrupt `number` with the registers of `in` and fills `out` as the service leaves them.
// Unknown functions leave `out` equal to `in` with the carry flag (bit 0 of flags) set.
void CallInterrupt(uint8_t number, const InterruptRegs& in, InterruptRegs& out);
