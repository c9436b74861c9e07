// Draws the program's icon at build time: the first letters of the title in the title bar's
// slanted yellow font with its shadow, on the grey bevelled face of the bar, written as a PNG.
#include <png.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "ui/ui.h"

namespace {
constexpr int kSize = 64;

void DrawIcon() {
  SetScreenMode(ScreenMode::kGraphics);
  FontPointer = ConsoleFont8x16();  // the glyphs of lernox.fnt
  DrawFrame(0, 0, kSize - 1, kSize - 1, 7, 1, 1);
  DrawFrame(4, 4, kSize - 9, kSize - 9, 7, 0, 0);
  constexpr std::string_view kLetters = "LX";
  int x = 21, y = 13;
  DrawFontTextSlanted(kLetters, x, y, 19, 0, 0);
  x = 20;
  y = 12;
  DrawFontTextSlanted(kLetters, x, y, 19, 0, 14);
}

bool WriteIcon(const char* path) {
  std::vector<uint8_t> screen(static_cast<size_t>(kScreenWidth * kScreenHeight));
  RenderAttributes(screen.data());
  std::vector<uint8_t> icon;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      icon.push_back(screen[static_cast<size_t>(y * kScreenWidth + x)]);
  std::array<uint8_t, 16 * 3> colour_map{};
  for (size_t attribute = 0; attribute < 16; ++attribute) {
    const uint32_t rgb = PaletteRgb(static_cast<int>(attribute));
    colour_map[attribute * 3] = static_cast<uint8_t>(rgb >> 16);
    colour_map[attribute * 3 + 1] = static_cast<uint8_t>(rgb >> 8);
    colour_map[attribute * 3 + 2] = static_cast<uint8_t>(rgb);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kSize;
  image.height = kSize;
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 16;
  const bool written =
      png_image_write_to_file(&image, path, 0, icon.data(), kSize, colour_map.data()) != 0;
  png_image_free(&image);
  return written;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icon FILE.png\n");
    return 2;
  }
  DrawIcon();
  if (!WriteIcon(argv[1])) {
    std::fprintf(stderr, "make_icon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
