// DoubleBits: widens a glyph row byte to 16 pixels, each bit taken twice.
// 81h gives C003h, 0Fh gives 00FFh.
#include "ui/internal/ui_internal.h"

uint16_t DoubleBits(uint16_t value) {
  unsigned doubled = 0;
  for (unsigned bit = 0; bit < 8; ++bit)
    if ((value >> bit) & 1u) doubled |= 3u << (2 * bit);
  return static_cast<uint16_t>(doubled);
}
