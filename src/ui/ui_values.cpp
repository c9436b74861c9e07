// The toolkit's program-wide values: the loaded font, the register records of the interrupt
// calls, the click latch, the ROM 8x14 font's address and the search's transfer area, gathered in
// one place so that a test can put them back as at program start with one call.
#include "ui/internal/ui_internal.h"

namespace {

// Every value with its state at program start; a reset assigns a fresh one.
struct UiValues {
  std::array<uint16_t, kFontBufferWords> FontBuffer{};
  const uint8_t* FontPointer = nullptr;
  InterruptRegs RegsIn;
  InterruptRegs RegsOut;
  int ClickLatch = 0;
  uint16_t Font14Segment = 0;
  uint16_t Font14Offset = 0;
  std::array<uint8_t, kFindRecordBytes> FindScratch{};
};
UiValues values;

}  // namespace

std::array<uint16_t, kFontBufferWords>& FontBuffer = values.FontBuffer;
const uint8_t*& FontPointer = values.FontPointer;
InterruptRegs& RegsIn = values.RegsIn;
InterruptRegs& RegsOut = values.RegsOut;
int& ClickLatch = values.ClickLatch;
uint16_t& Font14Segment = values.Font14Segment;
uint16_t& Font14Offset = values.Font14Offset;
std::array<uint8_t, kFindRecordBytes>& FindScratch = values.FindScratch;

void ResetUiValues() {
  values = UiValues{};
}
