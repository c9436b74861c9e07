// FontBuffer: the loaded 8x16 font as start-up reads it from "lernox.fnt".
// Its bytes are the glyph table that FontPointer names.
#include "ui/ui.h"

const uint8_t* FontBufferBytes() {
  return reinterpret_cast<const uint8_t*>(FontBuffer.data());
}
