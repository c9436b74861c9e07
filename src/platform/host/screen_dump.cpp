// Screen dumps of the headless back end: the picture as a PNG, the colour attributes as a PGM, and
// the text screen as UTF-8. The PNG encoder is the host's (screen_png.cpp, web_png.cpp).
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/host/headless.h"
#include "platform/vga.h"

namespace {
// One attribute byte per pixel, row after row without padding, so attributes must hold width *
// height bytes: the PNG writer gets only a bare pointer and the two sizes.
struct Screen {
  int width = kScreenWidth, height = kScreenHeight;
  std::vector<uint8_t> attributes;
};

// The attributes as displayed now: the graphics planes, or the rendered text screen.
Screen CurrentScreen() {
  Screen screen;
  if (CurrentScreenMode() == ScreenMode::kText) {
    // Set before the resize, since the renderer fills the buffer through a pointer and cannot grow
    // it.
    screen.height = 400;
    screen.attributes.resize(static_cast<size_t>(screen.width * screen.height));
    RenderTextAttributes(screen.attributes.data());
  } else {
    screen.attributes.resize(static_cast<size_t>(screen.width * screen.height));
    RenderAttributes(screen.attributes.data());
  }
  return screen;
}

}  // namespace

bool WriteDumpFile(const std::string& path, const std::string& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose comes first so that the file is closed even after a short write; it also reports
  // buffered bytes that failed to reach the file.
  return std::fclose(file) == 0 && written;
}

bool WriteScreenPng(const std::string& path) {
  Screen screen = CurrentScreen();
  std::array<uint8_t, 16 * 3> colour_map{};
  for (size_t attribute = 0; attribute < 16; ++attribute) {
    const uint32_t rgb = PaletteRgb(static_cast<int>(attribute));
    // The colour is 0xRRGGBB: 0xAA5500 gives the bytes AA, 55, 00.
    colour_map[attribute * 3] = static_cast<uint8_t>(rgb >> 16);
    colour_map[attribute * 3 + 1] = static_cast<uint8_t>(rgb >> 8);
    colour_map[attribute * 3 + 2] = static_cast<uint8_t>(rgb);
  }
  // The colour map has 16 entries, so an index keeps its low four bits: 0x1F becomes 15.
  for (uint8_t& attribute : screen.attributes) attribute &= 15;
  return WriteIndexedPng(path, screen.width, screen.height, screen.attributes.data(),
                         colour_map.data(), 16);
}

bool WriteScreenPgm(const std::string& path) {
  Screen screen = CurrentScreen();
  // A maximum below 256 means one byte per sample, so the attributes follow the header
  // unconverted.
  std::string pgm =
      "P5\n" + std::to_string(screen.width) + " " + std::to_string(screen.height) + "\n15\n";
  pgm.append(screen.attributes.begin(), screen.attributes.end());
  return WriteDumpFile(path, pgm);
}

bool WriteTextScreen(const std::string& path) {
  std::string text;
  for (int row = 1; row <= 25; ++row) {
    std::string line;
    for (int column = 1; column <= 80; ++column)
      line.push_back(static_cast<char>(TextCharAt(row, column)));
    // Trimming bytes after the conversion splits no character, as no multibyte UTF-8 sequence
    // contains 0x20. A blank row still leaves its newline, which keeps the file at 25 lines.
    std::string utf8 = Cp437ToUtf8(line);
    while (!utf8.empty() && utf8.back() == ' ') utf8.pop_back();
    text += utf8 + "\n";
  }
  return WriteDumpFile(path, text);
}
