// The display: VGA mode 12h video memory with its sequencer and graphics controller registers, the
// 16-entry palette, the 80x25 text screen, the screen modes and the BIOS memory the program reads.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;
inline constexpr int kBytesPerRow = 80;
inline constexpr uint16_t kVideoSegment = 0xA000;

enum class ScreenMode { kText, kGraphics };

// Reads one byte of real-mode memory. Segment A000h is video memory: the read loads the four
// latches and returns the plane chosen by Read Map Select. F000h:FA6Eh holds the ROM 8x8 font,
// the addresses INT 10h AX=1130h returns hold the 8x14 and 8x16 fonts, 0040h is the BIOS data area
// (word 63h CRT port, word 85h character height). Other memory reads as 0.
uint8_t PeekByte(uint16_t segment, uint16_t offset);
uint16_t PeekWord(uint16_t segment, uint16_t offset);
// Writes one byte. In segment A000h a write in write mode 0 (Set/Reset, Enable Set/Reset, the
// logical function and the Bit Mask applied against the latches) to the planes of the Map Mask.
// Writes elsewhere are ignored. Offsets wrap at 16 bits.
void PokeByte(uint16_t segment, uint16_t offset, uint8_t value);
// Port writes: 3C4h/3C5h sequencer index/data, 3CEh/3CFh graphics controller index/data. A word
// to 3C4h or 3CEh sets index (low byte) and data (high byte) at once. Other ports are ignored.
void OutPortByte(uint16_t port, uint8_t value);
void OutPortWord(uint16_t port, uint16_t value);

// The four planes as the card holds them (65,536 bytes each); plane p holds bit p of a colour.
using VgaPlanes = std::array<std::array<uint8_t, 65536>, 4>;
const VgaPlanes& VideoPlanes();
// The colour attribute (0..15) of a pixel of the graphics screen; 0 outside it. Reads no latches.
int PixelAttribute(int x, int y);
// Writes colour attributes of all 640x480 pixels, row by row, into `out` (307,200 bytes).
void RenderAttributes(uint8_t* out);

// Palette: attribute 0..15 to 6-bit red, green, blue. A value is 65,536 x blue + 256 x green + red.
void PaletteSet(int attribute, int32_t value);
void PaletteSetAll(const int32_t values[16]);
void PaletteRestoreDefault();
// 0xRRGGBB of an attribute as displayed (each 6-bit level scaled by round(v x 255 / 63)).
uint32_t PaletteRgb(int attribute);

// Screen modes: both switches clear the screen and reset the registers and the palette to the
// mode's defaults. Text mode is 80x25 in light grey on black with the cursor at the top left.
void SetScreenMode(ScreenMode mode);
ScreenMode CurrentScreenMode();

// The text screen (80 columns, 25 rows of a character and an attribute, shown with 8x16 glyphs).
void TextClear();
// Prints code page 437 bytes at the cursor in the current colours, scrolling at the bottom; a
// newline moves to the next row; the BEL byte (7) sounds the console bell and prints nothing.
void TextPrint(std::string_view bytes, bool newline = true);
void TextSetColours(int foreground, int background);
void TextSetCursor(int row, int column);  // 1-based, as LOCATE
uint8_t TextCharAt(int row, int column);  // 1-based
uint8_t TextAttributeAt(int row, int column);
// Renders the text screen as 640x400 attributes into `out` (256,000 bytes) with the 8x16 font.
void RenderTextAttributes(uint8_t* out);

// A monotonically increasing number that changes whenever anything shown changes (video memory,
// palette, mode, text screen); the back ends present a frame only when it moved.
uint64_t DisplayGeneration();

// The ROM fonts of the VGA BIOS in code page 437 order, row 0 first, bit 7 leftmost: 8x8 (256 x 8
// bytes), 8x14 (256 x 14) and 8x16 (256 x 16, the font the text screen shows).
const uint8_t* RomFont8x8();
const uint8_t* RomFont8x14();
const uint8_t* ConsoleFont8x16();
// Where the 8x14 and 8x16 tables lie in the video BIOS (what INT 10h AX=1130h BH=02h and BH=06h
// return) and the 8x8 table in the ROM BIOS.
inline constexpr uint16_t kRomFont8x14Segment = 0xC000;
inline constexpr uint16_t kRomFont8x14Offset = 0x1000;
inline constexpr uint16_t kRomFont8x16Segment = 0xC000;
inline constexpr uint16_t kRomFont8x16Offset = 0x1E00;
inline constexpr uint16_t kRomFont8x8Segment = 0xF000;
inline constexpr uint16_t kRomFont8x8Offset = 0xFA6E;
