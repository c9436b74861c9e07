// Test helpers for the headless screen scripts: a private copy of the staged installation,
// and reading texts back from a screen dump glyph by glyph in the ROM font or the loaded font.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/vga.h"
#include "support/test_support.h"

// A copy of the staged installation directory, so that the run log and the settings a run writes
// stay with the test.
struct InstallCopy {
  TempDir dir;
  InstallCopy() {
    for (const char* name :
         {"LERNOX.EXE", "lernox.fnt", "LERNOX.SET", "LERNOX.MEN", "lernox.hil"}) {
      std::filesystem::path from = std::filesystem::path(LX_STAGE_DIR) / name;
      if (std::filesystem::exists(from))
        std::filesystem::copy_file(from, std::filesystem::path(dir.path) / name);
    }
  }
  std::string Environment() const { return "LERNOX=" + dir.path; }
  std::string Log() const { return ReadFile(dir.File("LERNOX.LOG")); }
};

// Printable codes first, so that a blank cell reads as a blank and not as code 0.
inline std::vector<int> GlyphSearchOrder(int last_code) {
  std::vector<int> order;
  for (int code = 32; code <= last_code; ++code) order.push_back(code);
  for (int code = 0; code < 32; ++code) order.push_back(code);
  return order;
}

// The text of `count` glyph cells of the ROM 8x8 font drawn at (x, y) with advance dx in colour;
// '?' for a cell that is no glyph, trailing blanks removed.
inline std::string ReadRomText(const Pgm& screen, int x, int y, int dx, int count, int colour) {
  std::string text;
  for (int cell = 0; cell < count; ++cell) {
    uint8_t rows[8] = {};
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c)
        if (screen.At(x + cell * dx + c, y + r) == colour)
          rows[r] |= static_cast<uint8_t>(0x80 >> c);
    char found = '?';
    for (int code : GlyphSearchOrder(127)) {
      bool same = true;
      for (int r = 0; r < 8 && same; ++r) same = RomFont8x8()[code * 8 + r] == rows[r];
      if (same) {
        found = static_cast<char>(code);
        break;
      }
    }
    text += found;
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The same for the loaded 8x16 font of the installation, as the patterned-line text draws it:
// glyph row r at y + r for r = 1 to 15, glyph columns at x + 1 to x + 8.
inline std::string ReadFontText(const Pgm& screen, int x, int y, int dx, int count, int colour) {
  static const std::string font = ReadFile(std::string(LX_STAGE_DIR) + "/lernox.fnt").substr(7);
  std::string text;
  for (int cell = 0; cell < count; ++cell) {
    uint8_t rows[16] = {};
    for (int r = 1; r < 16; ++r)
      for (int c = 0; c < 8; ++c)
        if (screen.At(x + cell * dx + 1 + c, y + r) == colour)
          rows[r] |= static_cast<uint8_t>(0x80 >> c);
    char found = '?';
    for (int code : GlyphSearchOrder(255)) {
      bool same = true;
      for (int r = 1; r < 16 && same; ++r)
        same = static_cast<uint8_t>(font[static_cast<size_t>(code * 16 + r)]) == rows[r];
      if (same) {
        found = static_cast<char>(code);
        break;
      }
    }
    text += found;
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}
