// The toolkit's own values and tables: the register records of the interrupt calls, the click
// latch, the ROM 8x14 font's address, the proportional and doubled glyph tables, the entry
// fields' layouts. Only ui/ includes it (and its tests, to drive it).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "ui/ui.h"

// The register records every software-interrupt call of the program goes through.
extern InterruptRegs& RegsIn;
extern InterruptRegs& RegsOut;
// 1 from the poll that reported a press until the poll that sees all buttons released.
extern int& ClickLatch;
// Where the video BIOS keeps the ROM 8x14 font (InitRomFonts).
extern uint16_t& Font14Segment;
extern uint16_t& Font14Offset;
// The transfer area of FileExists and NameTaken: program-wide, since the search keeps writing to
// the area it was given.
extern std::array<uint8_t, kFindRecordBytes>& FindScratch;
// Puts every value of the toolkit back as at program start: FontBuffer, FontPointer, the
// register records, the click latch, the 8x14 font's address and the transfer area.
void ResetUiValues();

// How many pixels the proportional members take off the advance on each side of a character.
extern const std::array<uint8_t, 256> NarrowTable;
// Bits 2i and 2i+1 of the result are set when bit i of the low byte of value is set.
uint16_t DoubleBits(uint16_t value);

// The part of the text that the field has cells for: a longer initial text (a path from a
// settings file edited by hand) shows its first maxLen characters and is kept whole.
std::string_view EditLineShownText(const EditLine& field);
