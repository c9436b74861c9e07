// The glyph tables that stand in for the ROM BIOS 8x8 font, the video BIOS 8x14 font and the 8x16
// console font, generated from the VGA console fonts by tools/make_fonts.py.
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
