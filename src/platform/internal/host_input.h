// The back-end half of the mouse driver and the keyboard: the calls through which a back end
// delivers the host's input. Only the platform includes this.
#pragma once

#include <cstdint>
#include <string_view>

enum class PollKind;

// HostMouse sets the pointer position (clamped) and the button bits.
void HostMouse(int x, int y, uint16_t buttons);
int HostMouseX();
int HostMouseY();
uint16_t HostMouseButtons();
// Whether a poll of `kind` has something new to read before it has even slept: for a keyboard
// poll a waiting key, for a mouse poll a pointer or buttons that differ from what the program's
// last read of the mouse found. The back end may have seen the change at an earlier poll: a click
// whose press and release both came between two reads leaves the state as it was at the last
// poll, not at the last read.
bool HostInputPending(PollKind kind);
// Puts a key into the buffer: code is the code page 437 byte, or 0 with scan for an extended key.
// Returns an identifier for the key (never 0), or 0 when the buffer was full and the key dropped.
uint32_t HostKey(uint8_t code, uint8_t scan = 0);
// Puts the keys of text typed on the host (UTF-8) into the buffer: each character in code page
// 437, one the page lacks as the transliteration library text gets ("€" types "EUR", "„" types
// '"'), so that typing a library's own answer gives what the program compares it with. Control
// characters, which come as keys of their own, are left out.
void HostTypeText(std::string_view utf8);
// Whether the key with this identifier is still waiting in the buffer.
bool HostKeyWaiting(uint32_t key_id);
