// Draws the program's icon at build time: the first letters of the title in the title bar's
// slanted yellow font with its shadow, on the grey bevelled face of the bar, 64 pixels square.
// Written as the PNGs a desktop's icon theme and a web app's manifest ask for (larger ones with
// each pixel a square of pixels, smaller ones averaged) and as an SVG of the same pixels.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/headless.h"
#include "platform/platform.h"
#include "ui/ui.h"

namespace {
constexpr int kSize = 64;
constexpr std::array<int, 7> kPngSizes = {16, 32, 48, 64, 128, 256, 512};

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

// The drawn icon as 0xRRGGBB pixels, row after row.
std::vector<uint32_t> IconPixels() {
  std::vector<uint8_t> screen(static_cast<size_t>(kScreenWidth * kScreenHeight));
  RenderAttributes(screen.data());
  std::vector<uint32_t> icon;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      icon.push_back(PaletteRgb(screen[static_cast<size_t>(y * kScreenWidth + x)]));
  return icon;
}

// The icon at `size` pixels square as RGB bytes: every output pixel is the average of the icon's
// area it covers, which for a whole multiple of 64 is one icon pixel repeated.
std::vector<uint8_t> Resample(const std::vector<uint32_t>& icon, int size) {
  std::vector<uint8_t> rgb;
  rgb.reserve(static_cast<size_t>(size * size * 3));
  // Sums in units of 1/size of an icon pixel, so that every boundary is a whole number.
  for (int out_y = 0; out_y < size; ++out_y)
    for (int out_x = 0; out_x < size; ++out_x) {
      std::array<int64_t, 3> sum{};
      int64_t weight_sum = 0;
      for (int y = out_y * kSize / size; y * size < (out_y + 1) * kSize; ++y)
        for (int x = out_x * kSize / size; x * size < (out_x + 1) * kSize; ++x) {
          auto overlap = [size](int in, int out) {
            return std::min((in + 1) * size, (out + 1) * kSize) - std::max(in * size, out * kSize);
          };
          const int64_t weight = int64_t{overlap(x, out_x)} * overlap(y, out_y);
          const uint32_t pixel = icon[static_cast<size_t>(y * kSize + x)];
          for (int channel = 0; channel < 3; ++channel)
            sum[static_cast<size_t>(channel)] += weight * ((pixel >> (16 - 8 * channel)) & 0xFF);
          weight_sum += weight;
        }
      for (int64_t channel : sum)
        rgb.push_back(static_cast<uint8_t>((channel + weight_sum / 2) / weight_sum));
    }
  return rgb;
}

// The RGB bytes as an indexed PNG through the platform's writer (compressed where the build has
// libpng); false when it cannot be written or has more colours than an index can tell.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgb, int size) {
  std::vector<uint8_t> colour_map;
  std::vector<uint8_t> indices;
  indices.reserve(rgb.size() / 3);
  for (size_t at = 0; at < rgb.size(); at += 3) {
    size_t index = 0;
    while (index < colour_map.size() / 3 &&
           !std::equal(rgb.begin() + static_cast<std::ptrdiff_t>(at),
                       rgb.begin() + static_cast<std::ptrdiff_t>(at + 3),
                       colour_map.begin() + static_cast<std::ptrdiff_t>(index * 3)))
      ++index;
    if (index == colour_map.size() / 3) {
      if (index == 256) return false;
      colour_map.insert(colour_map.end(), rgb.begin() + static_cast<std::ptrdiff_t>(at),
                        rgb.begin() + static_cast<std::ptrdiff_t>(at + 3));
    }
    indices.push_back(static_cast<uint8_t>(index));
  }
  return WriteIndexedPng(path, size, size, indices.data(), colour_map.data(),
                         static_cast<int>(colour_map.size() / 3));
}

// One rectangle for every run of a colour in a row: the same pixels at any size.
bool WriteSvg(const std::string& path, const std::vector<uint32_t>& icon) {
  std::ofstream out(path, std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kSize << "\" height=\"" << kSize
      << "\" viewBox=\"0 0 " << kSize << ' ' << kSize << "\" shape-rendering=\"crispEdges\">\n";
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize;) {
      const uint32_t colour = icon[static_cast<size_t>(y * kSize + x)];
      int end = x + 1;
      while (end < kSize && icon[static_cast<size_t>(y * kSize + end)] == colour) ++end;
      char fill[8];
      std::snprintf(fill, sizeof fill, "%06x", static_cast<unsigned>(colour));
      out << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << end - x
          << "\" height=\"1\" fill=\"#" << fill << "\"/>\n";
      x = end;
    }
  out << "</svg>\n";
  return static_cast<bool>(out.flush());
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icon DIRECTORY (writes lernox-SIZE.png and lernox.svg)\n");
    return 2;
  }
  DrawIcon();
  const std::vector<uint32_t> icon = IconPixels();
  const std::string dir = argv[1];
  for (int size : kPngSizes) {
    const std::string path = dir + "/lernox-" + std::to_string(size) + ".png";
    if (!WritePng(path, Resample(icon, size), size)) {
      std::fprintf(stderr, "make_icon: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  if (!WriteSvg(dir + "/lernox.svg", icon)) {
    std::fprintf(stderr, "make_icon: cannot write %s/lernox.svg\n", dir.c_str());
    return 1;
  }
  return 0;
}
