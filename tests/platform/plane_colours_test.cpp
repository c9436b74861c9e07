// Tests of the conversion of the graphics screen's planes to window pixels: random planes and a
// palette of distinct colours give, for whole rows and for ranges of byte columns, the colours of
// the pixels' attributes read one by one, and nothing outside the range is written.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/internal/vga_host.h"
#include "platform/platform.h"

namespace {

TEST(PlaneColoursTest, RowsEqualTheAttributesOfEachPixelThroughThePalette) {
  SetScreenMode(ScreenMode::kGraphics);
  std::mt19937 random(20261225);
  VgaPlanes& planes = MutableVideoPlanes();
  for (auto& plane : planes)
    for (int i = 0; i < kScreenHeight * kBytesPerRow; ++i)
      plane[static_cast<size_t>(i)] = static_cast<uint8_t>(random());
  std::vector<uint8_t> attributes(kScreenWidth * kScreenHeight);
  RenderAttributes(attributes.data());
  std::array<uint32_t, 16> colours{};
  for (size_t a = 0; a < colours.size(); ++a)
    colours[a] = (random() & 0xFFFFFFu) ^ static_cast<uint32_t>(a << 20);
  const PlanePalette palette = PlanePaletteOf(colours);

  // Whole rows, single columns at both edges, ranges inside of a multiple of four columns and of
  // one more (the fast path takes four columns a step, the rest one); a sentinel around each.
  struct Range {
    int first, last;
  };
  constexpr uint32_t kUntouched = 0xDEADBEEF;
  for (const Range range :
       {Range{0, kBytesPerRow - 1}, Range{0, 0}, Range{79, 79}, Range{7, 42}, Range{3, 11}}) {
    for (int y : {0, 1, 239, kScreenHeight - 1}) {
      std::vector<uint32_t> row(kScreenWidth + 2, kUntouched);
      PlaneRowColours(planes, y, range.first, range.last, palette,
                      row.data() + 1 + 8 * range.first);
      for (int x = -1; x <= kScreenWidth; ++x) {
        const uint32_t got = row[static_cast<size_t>(x + 1)];
        const bool inside = x >= 8 * range.first && x < 8 * (range.last + 1);
        const uint32_t want =
            inside ? colours[attributes[static_cast<size_t>(y * kScreenWidth + x)]] : kUntouched;
        ASSERT_EQ(got, want) << "x " << x << " y " << y << " bytes " << range.first << ".."
                             << range.last;
      }
    }
  }
  SetScreenMode(ScreenMode::kGraphics);
}

}  // namespace
