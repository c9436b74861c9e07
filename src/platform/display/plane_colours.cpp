// The graphics screen's planes through the palette into 0x00RRGGBB pixels, for the back ends that
// show it: a row's byte columns at a time. Where the processor has AVX2, 32 pixels a step (their
// attributes from the plane bits by byte compares, each byte of their colours by a shuffle of
// the 16 colours' bytes); else, and for the last columns, eight pixels a column, two a look-up.
#include <cstring>

#include "platform/internal/vga_host.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define LX_PLANE_COLOURS_AVX2 1
#endif

namespace {

// A plane byte spread over eight nibbles, one a pixel, leftmost pixel in the lowest nibble: the
// planes shifted by their number and combined give a column's eight attributes in one word.
constexpr std::array<uint32_t, 256> kSpreadNibbles = [] {
  std::array<uint32_t, 256> spread{};
  for (int b = 0; b < 256; ++b)
    for (int i = 0; i < 8; ++i)
      if ((b >> (7 - i)) & 1) spread[static_cast<size_t>(b)] |= uint32_t{1} << (4 * i);
  return spread;
}();

void ColumnColours(const uint8_t* const plane[4], int b, const PlanePalette& palette,
                   uint32_t* out) {
  const uint32_t nibbles = kSpreadNibbles[plane[0][b]] | kSpreadNibbles[plane[1][b]] << 1 |
                           kSpreadNibbles[plane[2][b]] << 2 | kSpreadNibbles[plane[3][b]] << 3;
  for (int pair = 0; pair < 4; ++pair, out += 2)
    std::memcpy(out, &palette.pairs[(nibbles >> (8 * pair)) & 0xFF], sizeof(uint64_t));
}

#ifdef LX_PLANE_COLOURS_AVX2
// Columns first_byte, first_byte + 1, ... four at a time, each half of a register taking two;
// returns the first column not done.
__attribute__((target("avx2"))) int ColumnQuadColours(const uint8_t* const plane[4], int first_byte,
                                                      int last_byte, const PlanePalette& palette,
                                                      uint32_t* out) {
  // Pixel i of a half takes its bit from byte i / 8 of the half's columns, bit 7 - i % 8.
  const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1,  //
                                          2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3);
  const __m256i bits = _mm256_setr_epi8(-128, 64, 32, 16, 8, 4, 2, 1, -128, 64, 32, 16, 8, 4, 2, 1,
                                        -128, 64, 32, 16, 8, 4, 2, 1, -128, 64, 32, 16, 8, 4, 2, 1);
  __m256i channel[4];
  for (size_t c = 0; c < 4; ++c)
    channel[c] = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(palette.channels[c].data())));
  int b = first_byte;
  for (; b + 3 <= last_byte; b += 4, out += 32) {
    __m256i attributes = _mm256_setzero_si256();
    for (int p = 0; p < 4; ++p) {
      int32_t four = 0;
      std::memcpy(&four, plane[p] + b, sizeof four);
      const __m256i set =
          _mm256_and_si256(_mm256_shuffle_epi8(_mm256_set1_epi32(four), spread), bits);
      attributes = _mm256_or_si256(attributes, _mm256_and_si256(_mm256_cmpeq_epi8(set, bits),
                                                                _mm256_set1_epi8(char(1 << p))));
    }
    const __m256i blue = _mm256_shuffle_epi8(channel[0], attributes);
    const __m256i green = _mm256_shuffle_epi8(channel[1], attributes);
    const __m256i red = _mm256_shuffle_epi8(channel[2], attributes);
    const __m256i top = _mm256_shuffle_epi8(channel[3], attributes);
    const __m256i blue_green_low = _mm256_unpacklo_epi8(blue, green);
    const __m256i blue_green_high = _mm256_unpackhi_epi8(blue, green);
    const __m256i red_top_low = _mm256_unpacklo_epi8(red, top);
    const __m256i red_top_high = _mm256_unpackhi_epi8(red, top);
    // Pixels 0-3 and 16-19, 4-7 and 20-23, 8-11 and 24-27, 12-15 and 28-31.
    const __m256i pixels0 = _mm256_unpacklo_epi16(blue_green_low, red_top_low);
    const __m256i pixels1 = _mm256_unpackhi_epi16(blue_green_low, red_top_low);
    const __m256i pixels2 = _mm256_unpacklo_epi16(blue_green_high, red_top_high);
    const __m256i pixels3 = _mm256_unpackhi_epi16(blue_green_high, red_top_high);
    auto* to = reinterpret_cast<__m256i*>(out);
    _mm256_storeu_si256(to, _mm256_permute2x128_si256(pixels0, pixels1, 0x20));
    _mm256_storeu_si256(to + 1, _mm256_permute2x128_si256(pixels2, pixels3, 0x20));
    _mm256_storeu_si256(to + 2, _mm256_permute2x128_si256(pixels0, pixels1, 0x31));
    _mm256_storeu_si256(to + 3, _mm256_permute2x128_si256(pixels2, pixels3, 0x31));
  }
  return b;
}

const bool kHaveAvx2 = __builtin_cpu_supports("avx2");
#endif

}  // namespace

PlanePalette PlanePaletteOf(const std::array<uint32_t, 16>& colours) {
  PlanePalette palette{};
  for (size_t pair = 0; pair < palette.pairs.size(); ++pair) {
    const uint32_t two[2] = {colours[pair & 15], colours[pair >> 4]};
    std::memcpy(&palette.pairs[pair], two, sizeof two);
  }
  for (size_t c = 0; c < 4; ++c)
    for (size_t a = 0; a < 16; ++a)
      palette.channels[c][a] = static_cast<uint8_t>(colours[a] >> (8 * c));
  return palette;
}

void PlaneRowColours(const VgaPlanes& planes, int y, int first_byte, int last_byte,
                     const PlanePalette& palette, uint32_t* out) {
  const size_t row = static_cast<size_t>(y) * kBytesPerRow;
  const uint8_t* const plane[4] = {planes[0].data() + row, planes[1].data() + row,
                                   planes[2].data() + row, planes[3].data() + row};
  int b = first_byte;
#ifdef LX_PLANE_COLOURS_AVX2
  if (kHaveAvx2) b = ColumnQuadColours(plane, first_byte, last_byte, palette, out);
#endif
  for (out += 8 * (b - first_byte); b <= last_byte; ++b, out += 8)
    ColumnColours(plane, b, palette, out);
}
