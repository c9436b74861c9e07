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
