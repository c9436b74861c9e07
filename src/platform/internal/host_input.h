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
// The mouse as a back end last saw the program read it.
struct HostMouseState {
  int x = 0, y = 0;
  uint16_t buttons = 0;
  bool operator==(const HostMouseState&) const = default;
};
// Whether a poll of `kind` has something new to read before it has even slept: for a keyboard
// poll a waiting key, for a mouse poll a pointer moved or buttons changed since `last`, which
// then becomes the present state.
bool HostInputPending(PollKind kind, HostMouseState& last);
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
