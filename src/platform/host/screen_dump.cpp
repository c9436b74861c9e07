// Screen dumps of the headless back end: the picture as a PNG (stored deflate blocks, so no
// compression library is needed), the colour attributes as a PGM, and the text screen as UTF-8.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/host/headless.h"
#include "platform/vga.h"

namespace {
struct Screen {
  int width = kScreenWidth, height = kScreenHeight;
  std::vector<uint8_t> attributes;
};

// The attributes as displayed now: the graphics planes, or the rendered text screen.
Screen CurrentScreen() {
  Screen screen;
  if (CurrentScreenMode() == ScreenMode::kText) {
    screen.height = 400;
    screen.attributes.resize(static_cast<size_t>(screen.width * screen.height));
    RenderTextAttributes(screen.attributes.data());
  } else {
    screen.attributes.resize(static_cast<size_t>(screen.width * screen.height));
    RenderAttributes(screen.attributes.data());
  }
  return screen;
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

uint32_t Crc32(const std::string& bytes, size_t from) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> entries{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      entries[n] = c;
    }
    return entries;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = from; i < bytes.size(); ++i)
    crc = table[(crc ^ static_cast<uint8_t>(bytes[i])) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

void PutBigEndian(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

void PutChunk(std::string& out, const char* type, const std::string& data) {
  PutBigEndian(out, static_cast<uint32_t>(data.size()));
  size_t start = out.size();
  out += type;
  out += data;
  PutBigEndian(out, Crc32(out, start));
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::string ZlibStored(const std::string& data) {
  std::string out = "\x78\x01";
  constexpr size_t kBlock = 65535;
  size_t pos = 0;
  do {
    size_t size = std::min(kBlock, data.size() - pos);
    bool last = pos + size == data.size();
    out.push_back(last ? 1 : 0);
    out.push_back(static_cast<char>(size & 0xFF));
    out.push_back(static_cast<char>(size >> 8));
    out.push_back(static_cast<char>(~size & 0xFF));
    out.push_back(static_cast<char>((~size >> 8) & 0xFF));
    out.append(data, pos, size);
    pos += size;
  } while (pos < data.size());
  uint32_t a = 1, b = 0;
  for (char c : data) {
    a = (a + static_cast<uint8_t>(c)) % 65521;
    b = (b + a) % 65521;
  }
  PutBigEndian(out, (b << 16) | a);
  return out;
}
}  // namespace

bool WriteScreenPng(const std::string& path) {
  Screen screen = CurrentScreen();
  std::array<uint32_t, 16> rgb{};
  for (int attribute = 0; attribute < 16; ++attribute)
    rgb[static_cast<size_t>(attribute)] = PaletteRgb(attribute);
  std::string rows;
  rows.reserve(static_cast<size_t>(screen.height * (1 + 3 * screen.width)));
  for (int y = 0; y < screen.height; ++y) {
    rows.push_back(0);  // filter: none
    for (int x = 0; x < screen.width; ++x) {
      uint32_t colour = rgb[screen.attributes[static_cast<size_t>(y * screen.width + x)] & 15];
      rows.push_back(static_cast<char>(colour >> 16));
      rows.push_back(static_cast<char>(colour >> 8));
      rows.push_back(static_cast<char>(colour));
    }
  }
  std::string header;
  PutBigEndian(header, static_cast<uint32_t>(screen.width));
  PutBigEndian(header, static_cast<uint32_t>(screen.height));
  header +=
      std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
  std::string png = "\x89PNG\r\n\x1A\n";
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", ZlibStored(rows));
  PutChunk(png, "IEND", "");
  return WriteBytes(path, png);
}

bool WriteScreenPgm(const std::string& path) {
  Screen screen = CurrentScreen();
  std::string pgm =
      "P5\n" + std::to_string(screen.width) + " " + std::to_string(screen.height) + "\n15\n";
  pgm.append(screen.attributes.begin(), screen.attributes.end());
  return WriteBytes(path, pgm);
}

bool WriteTextScreen(const std::string& path) {
  std::string text;
  for (int row = 1; row <= 25; ++row) {
    std::string line;
    for (int column = 1; column <= 80; ++column)
      line.push_back(static_cast<char>(TextCharAt(row, column)));
    std::string utf8 = Cp437ToUtf8(line);
    while (!utf8.empty() && utf8.back() == ' ') utf8.pop_back();
    text += utf8 + "\n";
  }
  return WriteBytes(path, text);
}
