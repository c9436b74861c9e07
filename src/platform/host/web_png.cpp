// WriteIndexedPng for the browser's build, which has no libpng: 8 bits per pixel and the pixel
// rows in stored (uncompressed) deflate blocks; any PNG reader takes it.
#include <array>
#include <cstdint>
#include <string>

#include "platform/host/headless.h"

namespace {

// Built at compile time: each entry is the CRC-32 remainder of one byte value, low bit first, so
// PutChunk needs one lookup per byte. Entry 128 shifts down to 1 in seven steps and becomes
// 0xEDB88320 in the eighth.
constexpr std::array<uint32_t, 256> kCrcTable = [] {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}();

void PutBigEndian(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

void PutChunk(std::string& out, const char* type, const std::string& data) {
  PutBigEndian(out, static_cast<uint32_t>(data.size()));
  // The CRC covers the type and the data but not the length written before them.
  std::string body = std::string(type, 4) + data;
  uint32_t crc = 0xFFFFFFFFu;
  for (char byte : body) crc = kCrcTable[(crc ^ static_cast<uint8_t>(byte)) & 0xFF] ^ (crc >> 8);
  out += body;
  PutBigEndian(out, crc ^ 0xFFFFFFFFu);
}

// The bytes as a zlib stream of stored blocks.
std::string Stored(const std::string& raw) {
  constexpr size_t kBlockBytes = 65535;
  std::string out = "\x78\x01";
  // The Adler-32 sums of the uncompressed bytes: the single byte 97 gives a = 98 and b = 98,
  // written as 00 62 00 62.
  uint32_t a = 1, b = 0;
  for (char byte : raw) {
    a = (a + static_cast<uint8_t>(byte)) % 65521;
    b = (b + a) % 65521;
  }
  size_t at = 0;
  // The body runs once even for empty input, since the stream needs a final block. 307680 bytes
  // make four full blocks and a last one of 45540.
  do {
    size_t length = std::min(kBlockBytes, raw.size() - at);
    out.push_back(at + length == raw.size() ? 1 : 0);
    out.push_back(static_cast<char>(length & 0xFF));
    out.push_back(static_cast<char>(length >> 8));
    // The length's complement follows it, low byte first: length 5 is written 05 00 FA FF.
    out.push_back(static_cast<char>(~length & 0xFF));
    out.push_back(static_cast<char>((~length >> 8) & 0xFF));
    out.append(raw, at, length);
    at += length;
  } while (at < raw.size());
  PutBigEndian(out, b << 16 | a);
  return out;
}

}  // namespace

bool WriteIndexedPng(const std::string& path, int width, int height, const uint8_t* indices,
                     const uint8_t* colour_map, int colours) {
  std::string header;
  PutBigEndian(header, static_cast<uint32_t>(width));
  PutBigEndian(header, static_cast<uint32_t>(height));
  // The explicit count keeps the zero bytes, at which a plain C string would end.
  header += std::string("\x08\x03\x00\x00\x00", 5);  // 8 bits, indexed, no interlace
  std::string raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    raw.append(reinterpret_cast<const char*>(indices) + static_cast<size_t>(y * width),
               static_cast<size_t>(width));
  }
  std::string png = "\x89PNG\r\n\x1a\n";
  PutChunk(png, "IHDR", header);
  // The palette has three bytes per colour and must come before IDAT.
  PutChunk(
      png, "PLTE",
      std::string(reinterpret_cast<const char*>(colour_map), static_cast<size_t>(colours) * 3));
  PutChunk(png, "IDAT", Stored(raw));
  PutChunk(png, "IEND", "");
  return WriteDumpFile(path, png);
}
