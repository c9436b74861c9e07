// Input for a screen run inside the test process: clicks and keys put on the fake back end's clock
// one after another, far enough apart that every wait of a message in between has ended, and
// reading the screen back in the ROM font or the loaded font.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "platform/host/headless.h"
#include "platform/internal/host_input.h"
#include "platform/vga.h"
#include "support/fake_backend.h"

struct InputTimeline {
  explicit InputTimeline(FakeBackend& backend, int64_t step_ms = 1500)
      : backend_(backend), step_ms_(step_ms) {}

  // A press and, 20 ms later, the release of `button` (1 left, 2 right) at (x, y).
  void Click(int x, int y, int button = 1) {
    const uint16_t bits = button == 2 ? 2 : 1;
    backend_.At(at_ms_, [x, y, bits] { HostMouse(x, y, bits); });
    backend_.At(at_ms_ + 20, [x, y] { HostMouse(x, y, 0); });
    at_ms_ += step_ms_;
  }
  void Key(uint8_t code, uint8_t scan = 0) {
    backend_.At(at_ms_, [code, scan] { HostKey(code, scan); });
    at_ms_ += step_ms_;
  }
  // One key per character, 50 ms apart.
  void Type(std::string_view text) {
    for (char c : text) {
      backend_.At(at_ms_, [c] { HostKey(static_cast<uint8_t>(c)); });
      at_ms_ += 50;
    }
    at_ms_ += step_ms_;
  }
  // Runs `look` at its turn, for checking the screen while the screen under test waits.
  void Then(std::function<void()> look) {
    backend_.At(at_ms_, std::move(look));
    at_ms_ += step_ms_;
  }
  // When the next step will come.
  int64_t NextMs() const { return at_ms_; }
  // Runs `look` 300 ms after the step before, inside the wait of a message that step brought up.
  void ThenSoon(std::function<void()> look) {
    backend_.At(at_ms_ - step_ms_ + 300, std::move(look));
  }

 private:
  FakeBackend& backend_;
  int64_t step_ms_;
  int64_t at_ms_ = 100;
};

// Writes the screen as `name` (a PNG) into the folder that LX_KEEP_PNG names, for a person to look
// at; without LX_KEEP_PNG it does nothing.
inline void KeepScreen(const std::string& name) {
  if (const char* folder = std::getenv("LX_KEEP_PNG"))
    WriteScreenPng(std::string(folder) + "/" + name);
}

// The text of `count` cells of ROM 8x8 glyphs drawn at (x, y) with advance dx in colour; '?' for a
// cell that is no glyph, trailing blanks removed.
inline std::string RomTextOnScreen(int x, int y, int dx, int count, int colour) {
  std::string text;
  for (int cell = 0; cell < count; ++cell) {
    uint8_t rows[8] = {};
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c)
        if (PixelAttribute(x + cell * dx + c, y + r) == colour)
          rows[r] |= static_cast<uint8_t>(0x80 >> c);
    char found = '?';
    for (int code = 32; code < 128 && found == '?'; ++code) {
      bool same = true;
      for (int r = 0; r < 8 && same; ++r) same = RomFont8x8()[code * 8 + r] == rows[r];
      if (same) found = static_cast<char>(code);
    }
    text += found;
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The same for a loaded font `font` (16 bytes a glyph) as the patterned-line text draws it: glyph
// row r at y + r for r = 1 to 15, glyph columns at x + 1 to x + 8.
inline std::string FontTextOnScreen(const uint8_t* font, int x, int y, int dx, int count,
                                    int colour) {
  std::string text;
  for (int cell = 0; cell < count; ++cell) {
    uint8_t rows[16] = {};
    for (int r = 1; r < 16; ++r)
      for (int c = 0; c < 8; ++c)
        if (PixelAttribute(x + cell * dx + 1 + c, y + r) == colour)
          rows[r] |= static_cast<uint8_t>(0x80 >> c);
    char found = '?';
    for (int code = 32; code < 256 && found == '?'; ++code) {
      bool same = true;
      for (int r = 1; r < 16 && same; ++r) same = font[code * 16 + r] == rows[r];
      if (same) found = static_cast<char>(code);
    }
    text += found;
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}
