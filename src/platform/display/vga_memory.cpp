// Real-mode memory as the program reads and writes it: the VGA planes behind segment A000h with the
// sequencer and graphics controller registers, the ROM fonts and the BIOS data area.
#include <cstdlib>
#include <cstring>

#include "platform/internal/host_settings.h"
#include "platform/internal/vga_host.h"
#include "platform/vga.h"

namespace {

// Turns segment and offset into a linear address and picks what answers there: the planes,
// computed BIOS data or a font table. Port writes fill the register arrays that steer later plane
// accesses. A video read loads the latches, and a video write merges the program's byte with them,
// so a masked write relies on a read of the same offset just before it. Plane bytes that really
// change advance a generation counter, which the palette and the text screen advance too.
constexpr uint16_t kSequencerIndexPort = 0x3C4;
constexpr uint16_t kSequencerDataPort = 0x3C5;
constexpr uint16_t kGraphicsIndexPort = 0x3CE;
constexpr uint16_t kGraphicsDataPort = 0x3CF;

constexpr uint8_t kSeqMapMask = 0x02;
constexpr uint8_t kGcSetReset = 0x00;
constexpr uint8_t kGcEnableSetReset = 0x01;
constexpr uint8_t kGcRotateFunction = 0x03;
constexpr uint8_t kGcReadMapSelect = 0x04;
constexpr uint8_t kGcMode = 0x05;
constexpr uint8_t kGcBitMask = 0x08;

constexpr uint32_t kVideoStart = 0xA0000;
constexpr uint32_t kVideoEnd = 0xB0000;
constexpr uint32_t kBiosDataStart = 0x400;
constexpr uint32_t kRomFont8x14Start = (uint32_t{kRomFont8x14Segment} << 4) + kRomFont8x14Offset;
constexpr uint32_t kRomFont8x14Size = 256 * 14;
constexpr uint32_t kRomFont8x16Start = (uint32_t{kRomFont8x16Segment} << 4) + kRomFont8x16Offset;
constexpr uint32_t kRomFont8x16Size = 256 * 16;
constexpr uint32_t kRomFont8x8Size = 256 * 8;

VgaPlanes g_planes{};
// The four plane bytes of the last video read; one set serves all offsets.
std::array<uint8_t, 4> g_latches{};
// Power-on state as after the mode switch: Map Mask 0Fh, Bit Mask FFh, everything else 0.
std::array<uint8_t, 8> g_sequencer{0, 0, 0x0F, 0, 0, 0, 0, 0};
std::array<uint8_t, 9> g_graphics{0, 0, 0, 0, 0, 0, 0, 0, 0xFF};
uint8_t g_sequencer_index = 0;
uint8_t g_graphics_index = 0;
uint64_t g_generation = 1;

// The adapter the BIOS data area describes: a colour VGA unless LX_ADAPTER asks for another one.
struct Adapter {
  uint16_t crt_port;
  uint16_t char_height;
};

// The setting is looked up at each call, and an unknown name counts as the colour VGA.
Adapter CurrentAdapter() {
  const std::string name = CurrentHostSettings().adapter.value_or("");
  if (name == "mono") return {0x3B4, 14};
  if (name == "ega") return {0x3D4, 14};
  return {0x3D4, 16};
}

uint8_t ReadBiosData(uint32_t offset) {
  // Picks one byte of a little-endian word: for 3D4h, offset 63h gives D4h and 64h gives 03h.
  auto low_high = [&](uint32_t base, uint16_t word) -> uint8_t {
    return static_cast<uint8_t>(offset == base ? word & 0xFF : word >> 8);
  };
  const Adapter adapter = CurrentAdapter();
  switch (offset) {
    case 0x49:  // current video mode
      return CurrentScreenMode() == ScreenMode::kGraphics ? 0x12 : 0x03;
    case 0x4A:  // columns of the text screen
      return 80;
    case 0x63:
    case 0x64:
      return low_high(0x63, adapter.crt_port);
    case 0x85:
    case 0x86:
      return low_high(0x85, adapter.char_height);
    default:
      return 0;
  }
}

uint8_t ReadVideo(uint16_t offset) {
  // All four planes are latched whichever one is returned, so that one read and one write in mode
  // 1 copy eight pixels in full colour.
  for (int p = 0; p < 4; ++p) g_latches[p] = g_planes[p][offset];
  return g_latches[g_graphics[kGcReadMapSelect] & 3];
}

uint8_t Rotate(uint8_t value, int count) {
  // 01h rotated by 1 gives 80h; for count 0 both shifts are 0 and the value stays as it is.
  return static_cast<uint8_t>((value >> count) | (value << ((8 - count) & 7)));
}

uint8_t ApplyFunction(uint8_t value, uint8_t latch) {
  // The function sits in bits 3 and 4, above the rotate count: a register value of 18h selects
  // XOR.
  switch ((g_graphics[kGcRotateFunction] >> 3) & 3) {
    case 1:
      return value & latch;
    case 2:
      return value | latch;
    case 3:
      return value ^ latch;
    default:
      return value;
  }
}

void WriteVideo(uint16_t offset, uint8_t value) {
  const int write_mode = g_graphics[kGcMode] & 3;
  const uint8_t map_mask = g_sequencer[kSeqMapMask] & 0x0F;
  const uint8_t bit_mask = g_graphics[kGcBitMask];
  const uint8_t rotated = Rotate(value, g_graphics[kGcRotateFunction] & 7);
  bool changed = false;
  for (int p = 0; p < 4; ++p) {
    if ((map_mask & (1 << p)) == 0) continue;
    const uint8_t latch = g_latches[p];
    uint8_t result = 0;
    if (write_mode == 1) {
      // Mode 1 ignores the written byte, the function and the bit mask; only the map mask still
      // applies.
      result = latch;
    } else {
      uint8_t v = rotated;
      if (write_mode == 2) {
        // In mode 2 the byte is a colour, one bit a plane: 5 fills planes 0 and 2 with ones and
        // planes 1 and 3 with zeros.
        v = (value & (1 << p)) ? 0xFF : 0x00;
      } else if (g_graphics[kGcEnableSetReset] & (1 << p)) {
        // An enabled plane takes its set/reset bit for all eight pixels in place of the rotated
        // byte.
        v = (g_graphics[kGcSetReset] & (1 << p)) ? 0xFF : 0x00;
      }
      v = ApplyFunction(v, latch);
      // Pixels outside the mask come from the latch: with v FFh, mask 80h and latch 21h the result
      // is A1h. If the latch was loaded from another offset, those pixels would change as well.
      result = static_cast<uint8_t>((v & bit_mask) | (latch & ~bit_mask));
    }
    // Rewriting the same value leaves the generation alone, so it does not count as a change of
    // the picture.
    if (g_planes[p][offset] != result) {
      g_planes[p][offset] = result;
      changed = true;
    }
  }
  if (changed) NoteDisplayChange();
}

}  // namespace

// Works on the linear address, so 0040:0049 and 0000:0449 reach the same byte. Reading video
// memory also replaces the latches; an address that nothing answers reads as 0.
uint8_t PeekByte(uint16_t segment, uint16_t offset) {
  const uint32_t linear = (uint32_t{segment} << 4) + offset;
  if (linear >= kVideoStart && linear < kVideoEnd)
    return ReadVideo(static_cast<uint16_t>(linear - kVideoStart));
  if (linear >= kBiosDataStart && linear < kBiosDataStart + 0x100)
    return ReadBiosData(linear - kBiosDataStart);
  if (linear >= kRomFont8x14Start && linear < kRomFont8x14Start + kRomFont8x14Size)
    return RomFont8x14()[linear - kRomFont8x14Start];
  if (linear >= kRomFont8x16Start && linear < kRomFont8x16Start + kRomFont8x16Size)
    return ConsoleFont8x16()[linear - kRomFont8x16Start];
  if (linear >= 0xF0000) {
    // The 8x8 table starts at F000:FA6E; codes from 147 on lie past the wrap of the offset.
    const uint16_t index = static_cast<uint16_t>((linear & 0xFFFF) - kRomFont8x8Offset);
    // The 16-bit index wraps with the segment, so this one comparison accepts the tail of the
    // table and rejects whatever lies outside it.
    if (index < kRomFont8x8Size) return RomFont8x8()[index];
  }
  return 0;
}

uint16_t PeekWord(uint16_t segment, uint16_t offset) {
  const uint8_t low = PeekByte(segment, offset);
  // The offset wraps inside the segment, from FFFFh to 0. In video memory this second read leaves
  // the latches holding the high byte's offset.
  const uint8_t high = PeekByte(segment, static_cast<uint16_t>(offset + 1));
  return static_cast<uint16_t>(low | (high << 8));
}

// Writes outside the video window are dropped, which keeps the fonts and the BIOS data read-only.
void PokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
  const uint32_t linear = (uint32_t{segment} << 4) + offset;
  if (linear >= kVideoStart && linear < kVideoEnd)
    WriteVideo(static_cast<uint16_t>(linear - kVideoStart), value);
}

// The index stays selected until the next index write, so repeated data writes go to the same
// register. Data for an index beyond the array is ignored.
void OutPortByte(uint16_t port, uint8_t value) {
  switch (port) {
    case kSequencerIndexPort:
      g_sequencer_index = value;
      break;
    case kSequencerDataPort:
      if (g_sequencer_index < g_sequencer.size()) g_sequencer[g_sequencer_index] = value;
      break;
    case kGraphicsIndexPort:
      g_graphics_index = value;
      break;
    case kGraphicsDataPort:
      if (g_graphics_index < g_graphics.size()) g_graphics[g_graphics_index] = value;
      break;
    default:
      break;
  }
}

// As on the bus: the low byte goes to the port, the high byte to the next one.
void OutPortWord(uint16_t port, uint16_t value) {
  // The index has to go out first, as the data byte lands in the register then selected: 0802h to
  // port 3C4h sets the map mask to 08h, plane 3 alone.
  OutPortByte(port, static_cast<uint8_t>(value & 0xFF));
  OutPortByte(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}

const VgaPlanes& VideoPlanes() {
  return g_planes;
}
// Writes through this reference pass by the registers and the change check, so the caller reports
// the change itself, as SetScreenMode does.
VgaPlanes& MutableVideoPlanes() {
  return g_planes;
}

void VgaResetRegisters() {
  g_sequencer.fill(0);
  g_graphics.fill(0);
  // The two masks must not stay 0: an empty map mask would skip every plane, and an empty bit mask
  // would only write the latches back.
  g_sequencer[kSeqMapMask] = 0x0F;
  g_graphics[kGcBitMask] = 0xFF;
  g_sequencer_index = 0;
  g_graphics_index = 0;
  g_latches.fill(0);
}

int PixelAttribute(int x, int y) {
  if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return 0;
  const int offset = y * kBytesPerRow + x / 8;
  // The leftmost pixel is the highest bit: x = 10 is bit 5 of the row's second byte.
  const int bit = 7 - x % 8;
  int attribute = 0;
  for (int p = 0; p < 4; ++p) attribute |= ((g_planes[p][offset] >> bit) & 1) << p;
  return attribute;
}

// Writes eight bytes for each byte column, one a pixel, and reads the planes directly so that the
// program's latches stay untouched.
void RenderAttributes(uint8_t* out) {
  for (int offset = 0; offset < kScreenHeight * kBytesPerRow; ++offset) {
    for (int bit = 7; bit >= 0; --bit) {
      int attribute = 0;
      for (int p = 0; p < 4; ++p) attribute |= ((g_planes[p][offset] >> bit) & 1) << p;
      *out++ = static_cast<uint8_t>(attribute);
    }
  }
}

void NoteDisplayChange() {
  ++g_generation;
}
uint64_t DisplayGeneration() {
  return g_generation;
}
