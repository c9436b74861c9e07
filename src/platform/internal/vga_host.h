// The platform's half of the display: what the drawing services, the screen modes and the
// back ends use to write the planes directly. Only the platform includes this.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/vga.h"

// The drawing services and the screen modes write pixels straight into the planes
// and leave the registers and latches as the program set them.
VgaPlanes& MutableVideoPlanes();
// Map Mask 0Fh, Bit Mask FFh, Set/Reset and Enable Set/Reset 0, replace, write mode 0, latches 0.
void VgaResetRegisters();
// Marks the display as changed (DisplayGeneration moves on).
void NoteDisplayChange();

// A plane byte spread over eight bytes, one a pixel, leftmost pixel in the lowest byte.
inline constexpr std::array<uint64_t, 256> kSpreadBits = [] {
  std::array<uint64_t, 256> spread{};
  for (int b = 0; b < 256; ++b)
    for (int i = 0; i < 8; ++i)
      if ((b >> (7 - i)) & 1) spread[static_cast<size_t>(b)] |= uint64_t{1} << (8 * i);
  return spread;
}();

// The eight attributes of a byte column of the planes, leftmost pixel in the lowest byte.
inline uint64_t ColumnAttributes(const VgaPlanes& planes, size_t offset) {
  uint64_t attributes = 0;
  for (size_t p = 0; p < 4; ++p) attributes |= kSpreadBits[planes[p][offset]] << p;
  return attributes;
}

// The palette as the conversion of the planes uses it: pairs entry a + 16 * b holds the
// 0x00RRGGBB colour of attribute a followed in memory by that of attribute b; channels[c][a] is
// byte c (blue, green, red, the top byte) of the colour of attribute a.
struct PlanePalette {
  std::array<uint64_t, 256> pairs;
  std::array<std::array<uint8_t, 16>, 4> channels;
};
PlanePalette PlanePaletteOf(const std::array<uint32_t, 16>& colours);
// Writes the pixels of byte columns first_byte..last_byte of row y of the graphics screen, eight a
// column, through the palette into out.
void PlaneRowColours(const VgaPlanes& planes, int y, int first_byte, int last_byte,
                     const PlanePalette& palette, uint32_t* out);
