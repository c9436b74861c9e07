// The mouse driver and the keyboard as the program reads them, and the calls through which a back
// end delivers the host's input. Reading the mouse or a key is a poll of the back end.
#pragma once

#include <cstdint>
#include <string>

// Mouse driver (INT 33h functions 0 to 3). Reset hides the pointer (counter -1), centres it and
// answers 0FFFFh (driver present). Show adds 1 unless the counter is 0; hide subtracts 1. Status is
// a poll: buttons bit 0 left, bit 1 right; x 0..639, y 0..479.
uint16_t MouseDriverReset();
void MouseDriverShow();
void MouseDriverHide();
void MouseDriverStatus(uint16_t& buttons, uint16_t& x, uint16_t& y);
bool MousePointerVisible();  // the counter is 0: the back end draws the pointer over the frame

// Keyboard: a type-ahead buffer of 15 keys. PollKey is a poll: "" when nothing waits, one byte for
// an ordinary key, "\0" + scan code for an extended key. Flush discards what waits and is no poll.
std::string KeyboardPoll();
void KeyboardFlush();
bool KeyboardHasKey();  // peeks without taking and without polling

// Scan codes of the extended keys.
namespace scan {
inline constexpr uint8_t kF1 = 59, kF10 = 68, kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75,
                         kRight = 77, kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
}
