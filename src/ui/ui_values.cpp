// The toolkit's program-wide values: the loaded font, the register records of the interrupt
// calls and the click latch, gathered in one place so that a test can put them back as at program
// start with one call.
#include "ui/ui.h"

namespace {

// Every value with its state at program start; a reset assigns a fresh one.
struct UiValues {
  std::array<uint16_t, kFontBufferWords> FontBuffer{};
  const uint8_t* FontPointer = nullptr;
  InterruptRegs RegsIn;
  InterruptRegs RegsOut;
  int ClickLatch = 0;
};
UiValues values;

}  // namespace

std::array<uint16_t, kFontBufferWords>& FontBuffer = values.FontBuffer;
const uint8_t*& FontPointer = values.FontPointer;
InterruptRegs& RegsIn = values.RegsIn;
InterruptRegs& RegsOut = values.RegsOut;
int& ClickLatch = values.ClickLatch;

void ResetUiValues() {
  values = UiValues{};
}
