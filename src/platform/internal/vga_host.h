// The platform's half of the display: what the drawing services, the screen modes and the
// back ends use to write the planes directly. Only the platform includes this.
#pragma once

#include "platform/vga.h"

// The drawing services and the screen modes write pixels straight into the planes
// and leave the registers and latches as the program set them.
VgaPlanes& MutableVideoPlanes();
// Map Mask 0Fh, Bit Mask FFh, Set/Reset and Enable Set/Reset 0, replace, write mode 0, latches 0.
void VgaResetRegisters();
// Marks the display as changed (DisplayGeneration moves on).
void NoteDisplayChange();
