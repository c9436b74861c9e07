// The ROM fonts of a VGA BIOS: the 8x8, 8x14 and 8x16 glyph tables, taken from a VGA BIOS image by
// tools/make_fonts.py.
#include "platform/vga.h"

namespace {

constexpr uint8_t kFont8x8[256 * 8] = {
#include "platform/display/font_8x8.inc"
};
constexpr uint8_t kFont8x14[256 * 14] = {
#include "platform/display/font_8x14.inc"
};
constexpr uint8_t kFont8x16[256 * 16] = {
#include "platform/display/font_8x16.inc"
};

}  // namespace

const uint8_t* RomFont8x8() {
  return kFont8x8;
}
const uint8_t* RomFont8x14() {
  return kFont8x14;
}
const uint8_t* ConsoleFont8x16() {
  return kFont8x16;
}
