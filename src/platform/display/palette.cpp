// The 16 palette entries of the display (attribute to 6-bit red, green and blue) with the default
// of the 640x480 mode.
#include <cmath>

#include "platform/internal/vga_host.h"
#include "platform/vga.h"

namespace {

struct Rgb6 {
  uint8_t red, green, blue;
};

constexpr std::array<Rgb6, 16> kDefaultPalette = {{
    {0, 0, 0},
    {0, 0, 42},
    {0, 42, 0},
    {0, 42, 42},
    {42, 0, 0},
    {42, 0, 42},
    {42, 21, 0},
    {42, 42, 42},
    {21, 21, 21},
    {21, 21, 63},
    {21, 63, 21},
    {21, 63, 63},
    {63, 21, 21},
    {63, 21, 63},
    {63, 63, 21},
    {63, 63, 63},
}};

std::array<Rgb6, 16> g_palette = kDefaultPalette;

uint32_t To8Bit(uint8_t level) {
  return static_cast<uint32_t>(std::lround(level * 255.0 / 63.0));
}

}  // namespace

// The DAC keeps six bits of each component; higher bits of the value are dropped.
void PaletteSet(int attribute, int32_t value) {
  if (attribute < 0 || attribute > 15) return;
  const auto bits = static_cast<uint32_t>(value);
  const Rgb6 entry{static_cast<uint8_t>(bits & 0x3F), static_cast<uint8_t>((bits >> 8) & 0x3F),
                   static_cast<uint8_t>((bits >> 16) & 0x3F)};
  Rgb6& slot = g_palette[static_cast<size_t>(attribute)];
  if (slot.red == entry.red && slot.green == entry.green && slot.blue == entry.blue) return;
  slot = entry;
  NoteDisplayChange();
}

void PaletteSetAll(const int32_t values[16]) {
  for (int attribute = 0; attribute < 16; ++attribute) PaletteSet(attribute, values[attribute]);
}

void PaletteRestoreDefault() {
  for (int attribute = 0; attribute < 16; ++attribute) {
    const Rgb6& entry = kDefaultPalette[static_cast<size_t>(attribute)];
    PaletteSet(attribute, entry.red + 256 * entry.green + 65536 * entry.blue);
  }
}

uint32_t PaletteRgb(int attribute) {
  const Rgb6& entry = g_palette[static_cast<size_t>(attribute & 15)];
  return To8Bit(entry.red) << 16 | To8Bit(entry.green) << 8 | To8Bit(entry.blue);
}
