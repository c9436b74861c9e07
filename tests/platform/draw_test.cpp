// Tests of the graphics statements: pattern lines, rectangles, circles and arcs, flood fill and
// saved rectangles, with clipping at the screen edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "platform/internal/vga_host.h"
#include "platform/platform.h"

namespace {

using Points = std::set<std::pair<int, int>>;

// The pixels of colour `colour` inside the rectangle.
Points PixelsOf(int colour, int x1 = 0, int y1 = 0, int x2 = 639, int y2 = 479) {
  Points points;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (PointColour(x, y) == colour) points.insert({x, y});
  return points;
}

void PaintNoise(uint32_t seed) {
  std::mt19937 random(seed);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) DrawPoint(x, y, static_cast<int>(random() % 16));
}

class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override { SetScreenMode(ScreenMode::kGraphics); }
};

TEST_F(DrawTest, PatternStartsWithBitFifteenOnTheFirstPointGiven) {
  FillRectangle(0, 0, 639, 479, 3);
  DrawLine(0, 10, 31, 10, 12, 0x8001);
  EXPECT_EQ(PixelsOf(12), (Points{{0, 10}, {15, 10}, {16, 10}, {31, 10}}));
  EXPECT_EQ(PointColour(1, 10), 3);    // 0 bits leave the pixel as it was
  DrawLine(31, 20, 0, 20, 9, 0xC000);  // right to left: bit 15 on x = 31
  EXPECT_EQ(PixelsOf(9), (Points{{31, 20}, {30, 20}, {15, 20}, {14, 20}}));
  DrawLine(100, 100, 100, 60, 5, 0x8000);  // upwards
  EXPECT_EQ(PixelsOf(5), (Points{{100, 100}, {100, 84}, {100, 68}}));
}

TEST_F(DrawTest, LinesStepOnePixelAlongTheLongerAxis) {
  DrawLine(10, 10, 20, 15, 7);
  const Points line = PixelsOf(7);
  EXPECT_EQ(line.size(), 11u);
  EXPECT_TRUE(line.count({10, 10}) && line.count({20, 15}));
  for (int x = 10; x <= 20; ++x) {
    const int y = static_cast<int>(std::lround(10 + (x - 10) * 0.5 - 1e-9));
    EXPECT_TRUE(line.count({x, y}) || line.count({x, y + 1})) << x;
  }
  // The glyph row of the font renderer: 9 pixels, pattern b x 128.
  DrawLine(200, 50, 208, 50, 14, static_cast<uint16_t>(0xA5 * 128));
  EXPECT_EQ(PixelsOf(14), (Points{{201, 50}, {203, 50}, {206, 50}, {208, 50}}));
}

TEST_F(DrawTest, ClippedLinesKeepThePatternPhase) {
  DrawLine(-5, 0, 20, 0, 10, 0x8000);  // bit 15 on x = -5, off screen; next at x = 11
  EXPECT_EQ(PixelsOf(10), (Points{{11, 0}}));
  DrawLine(630, 479, 700, 479, 11);
  EXPECT_EQ(PixelsOf(11).size(), 10u);
  DrawLine(-100, -100, -10, -10, 11);  // entirely off screen
  DrawLine(-40000, 5, 40000, 5, 13);   // far outside the 16-bit range
  EXPECT_EQ(PixelsOf(13).size(), 640u);
}

// A solid line along a row or a column, in either direction, clipped, one pixel long or far off
// the screen, sets the points of its span and nothing else, over any picture.
TEST_F(DrawTest, SolidRowsAndColumnsAreThePointsOfTheirSpan) {
  struct Line {
    int x1, y1, x2, y2;
  };
  const Line lines[] = {{3, 5, 12, 5},    {12, 5, 3, 5},        {8, 9, 15, 9},
                        {-20, 0, 700, 0}, {633, 479, 900, 479}, {7, 7, 7, 7},
                        {5, -10, 5, 490}, {639, 300, 639, 2},   {17, 8, 17, 9},
                        {-1, 3, -1, 40},  {3, 480, 90, 480},    {-40000, 6, 40000, 6}};
  for (const Line& line : lines) {
    for (int colour : {0, 6, 9, 15}) {
      PaintNoise(31);
      for (int y = std::min(line.y1, line.y2); y <= std::max(line.y1, line.y2); ++y)
        for (int x = std::max(std::min(line.x1, line.x2), -1);
             x <= std::min(std::max(line.x1, line.x2), 640); ++x)
          DrawPoint(x, y, colour);
      const VgaPlanes expected = VideoPlanes();
      PaintNoise(31);
      DrawLine(line.x1, line.y1, line.x2, line.y2, colour);
      EXPECT_TRUE(VideoPlanes() == expected) << line.x1 << "," << line.y1 << " colour " << colour;
    }
  }
}

TEST_F(DrawTest, RectanglesAreClippedAndTakeCornersInAnyOrder) {
  FillRectangle(20, 30, 10, 25, 4);
  EXPECT_EQ(PixelsOf(4).size(), 11u * 6u);
  EXPECT_EQ(PointColour(10, 25), 4);
  EXPECT_EQ(PointColour(20, 30), 4);
  FillRectangle(630, 470, 700, 500, 6);
  EXPECT_EQ(PixelsOf(6).size(), 10u * 10u);
  DrawRectangle(100, 100, 104, 103, 2);
  EXPECT_EQ(PixelsOf(2).size(), 14u);
  EXPECT_EQ(PointColour(102, 101), 0);
  DrawRectangle(-10, -10, 639, 479, 8);  // only the right and bottom edges show
  EXPECT_EQ(PixelsOf(8).size(), 480u + 640u - 1u);
  EXPECT_EQ(PointColour(-1, 0), -1);
}

TEST_F(DrawTest, CirclesAreRoundAndSymmetric) {
  DrawCircle(300, 257, 31, 9);
  const Points circle = PixelsOf(9);
  for (const auto& [x, y] : circle) {
    const double distance = std::hypot(x - 300, y - 257);
    EXPECT_LE(std::abs(distance - 31), 0.75) << x << "," << y;
    EXPECT_TRUE(circle.count({600 - x, y}) && circle.count({x, 514 - y}) &&
                circle.count({300 + (y - 257), 257 + (x - 300)}));
  }
  for (auto p : {std::pair{331, 257}, {269, 257}, {300, 226}, {300, 288}})
    EXPECT_TRUE(circle.count(p));
  // Each row between the top and bottom crosses the circle, no gaps in the outline.
  for (int y = 226; y <= 288; ++y) EXPECT_GE(PixelsOf(9, 0, y, 639, y).size(), 1u) << y;
  DrawCircle(5, 5, 10, 1);  // clipped at the corner
  EXPECT_EQ(PointColour(15, 5), 1);
  DrawCircle(100, 100, 0, 3);
  EXPECT_EQ(PixelsOf(3), (Points{{100, 100}}));
}

TEST_F(DrawTest, ArcsRunCounterClockwiseWithYUp) {
  DrawCircle(300, 260, 20, 1);
  const Points circle = PixelsOf(1);
  SetScreenMode(ScreenMode::kGraphics);
  DrawArc(300, 260, 20, 4, 3.64, 5.78);  // the smiling mouth: lower part of the circle
  const Points smile = PixelsOf(4);
  EXPECT_TRUE(smile.count({300, 280}));
  EXPECT_FALSE(smile.count({300, 240}));
  for (const auto& p : smile) {
    EXPECT_TRUE(circle.count(p));
    const double angle = std::atan2(-(p.second - 260), p.first - 300) + 2 * M_PI;
    EXPECT_GE(angle, 3.64 - 1e-9);
    EXPECT_LE(angle, 5.78 + 1e-9);
  }
  // Every circle pixel in the range is there.
  for (const auto& p : circle) {
    double angle = std::atan2(-(p.second - 260), p.first - 300);
    if (angle < 0) angle += 2 * M_PI;
    EXPECT_EQ(smile.count(p) == 1, angle >= 3.64 && angle <= 5.78) << p.first << "," << p.second;
  }
  SetScreenMode(ScreenMode::kGraphics);
  DrawArc(300, 287, 20, 4, 0.5, 2.64);  // the frown: upper part
  EXPECT_TRUE(PixelsOf(4).count({300, 267}));
  EXPECT_FALSE(PixelsOf(4).count({300, 307}));
  SetScreenMode(ScreenMode::kGraphics);
  DrawArc(100, 100, 10, 2, 5.5, 0.5);  // through 0: wraps
  EXPECT_TRUE(PixelsOf(2).count({110, 100}));
  EXPECT_FALSE(PixelsOf(2).count({90, 100}));
  SetScreenMode(ScreenMode::kGraphics);
  DrawArc(100, 100, 10, 2, 0, 2 * M_PI);
  EXPECT_GT(PixelsOf(2).size(), 50u);
  DrawCircle(100, 100, 10, 3);
  EXPECT_EQ(PixelsOf(2).size(), 0u);  // the full arc and the circle are the same pixels
}

TEST_F(DrawTest, FillInsideACircleOutlineStaysInside) {
  DrawCircle(300, 257, 31, 9);
  DrawCircle(300, 257, 30, 14);
  FloodFill(300, 257, 14, 14);
  for (int y = 220; y <= 295; ++y) {
    for (int x = 260; x <= 340; ++x) {
      const double distance = std::hypot(x - 300, y - 257);
      if (distance < 29) {
        EXPECT_EQ(PointColour(x, y), 14) << x << "," << y;
      } else if (distance > 31.8) {
        EXPECT_EQ(PointColour(x, y), 0) << x << "," << y;
      }
    }
  }
  EXPECT_GT(PixelsOf(9).size(), 100u);  // the outer ring is intact
}

TEST_F(DrawTest, FillCoversARegionThatAlreadyHoldsTheFillColour) {
  DrawRectangle(10, 10, 50, 50, 2);
  FillRectangle(11, 11, 49, 49, 5);
  DrawPoint(30, 30, 7);
  DrawLine(11, 20, 49, 20, 0);  // a line of another colour across the region
  FloodFill(20, 40, 5, 2);
  EXPECT_EQ(PixelsOf(5, 11, 11, 49, 49).size(), 39u * 39u);
  EXPECT_EQ(PointColour(9, 30), 0);  // outside the border
  // Pixels of the fill colour do not stop the fill either.
  SetScreenMode(ScreenMode::kGraphics);
  DrawRectangle(10, 10, 50, 50, 2);
  DrawLine(30, 11, 30, 49, 5);
  FloodFill(20, 20, 5, 2);
  EXPECT_EQ(PixelsOf(5, 11, 11, 49, 49).size(), 39u * 39u);
}

TEST_F(DrawTest, FillDoesNothingOnTheBorderOrOffScreen) {
  DrawRectangle(10, 10, 50, 50, 2);
  FloodFill(10, 30, 4, 2);
  FloodFill(-1, 30, 4, 2);
  FloodFill(640, 30, 4, 2);
  FloodFill(30, 480, 4, 2);
  EXPECT_TRUE(PixelsOf(4).empty());
  FloodFill(0, 0, 4, 2);  // everything outside the box
  EXPECT_EQ(PixelsOf(4).size(), 640u * 480u - 41u * 41u);
}

TEST_F(DrawTest, FillTerminatesOnAnyPicture) {
  PaintNoise(7);
  const int border = PointColour(320, 240) == 3 ? 4 : 3;
  FloodFill(320, 240, 3, border);
  // The 4-connected region around the seed, walked here without the border colour, is all 3.
  std::vector<std::pair<int, int>> stack{{320, 240}};
  Points seen{{320, 240}};
  while (!stack.empty()) {
    const auto [x, y] = stack.back();
    stack.pop_back();
    ASSERT_EQ(PointColour(x, y), 3) << x << "," << y;
    for (auto next : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}) {
      const int colour = PointColour(next.first, next.second);
      if (colour < 0 || colour == border || !seen.insert(next).second) continue;
      stack.push_back(next);
    }
  }
  SetScreenMode(ScreenMode::kGraphics);
  FloodFill(639, 479, 15, 3);  // no border anywhere: the whole screen
  EXPECT_EQ(PixelsOf(15).size(), 640u * 480u);
}

// Over pictures where a third of the pixels have the border colour, the fill changes exactly
// the 4-connected region of the seed, as a walk from pixel to pixel finds it, and nothing else.
TEST_F(DrawTest, FillChangesTheSeedsRegionAndNothingElse) {
  for (uint32_t seed : {41u, 42u, 43u}) {
    std::mt19937 random(seed);
    const int border = 6, fill = static_cast<int>(seed % 5);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        DrawPoint(x, y, random() % 3 == 0 ? border : static_cast<int>(random() % 5));
    int seed_x = 320, seed_y = 240;
    while (PointColour(seed_x, seed_y) == border) ++seed_x;
    const VgaPlanes picture = VideoPlanes();
    std::vector<std::pair<int, int>> stack{{seed_x, seed_y}};
    Points seen{{seed_x, seed_y}};
    while (!stack.empty()) {
      const auto [x, y] = stack.back();
      stack.pop_back();
      DrawPoint(x, y, fill);
      for (auto next : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}) {
        const int colour = PointColour(next.first, next.second);
        if (colour < 0 || colour == border || !seen.insert(next).second) continue;
        stack.push_back(next);
      }
    }
    ASSERT_GT(seen.size(), 1000u) << seed;  // the region spans many words of the rows
    const VgaPlanes expected = VideoPlanes();
    MutableVideoPlanes() = picture;
    FloodFill(seed_x, seed_y, fill, border);
    EXPECT_TRUE(VideoPlanes() == expected) << seed;
  }
}

TEST_F(DrawTest, SavedRectanglesRestoreBitForBitAndNest) {
  PaintNoise(11);
  const VgaPlanes before = VideoPlanes();
  ScreenImage outer = SaveRectangle(100, 80, 300, 200);
  FillRectangle(100, 80, 300, 200, 1);
  const VgaPlanes middle = VideoPlanes();
  ScreenImage inner = SaveRectangle(250, 150, 400, 300);  // overlaps the outer one
  FillRectangle(250, 150, 400, 300, 2);
  RestoreRectangle(inner);
  EXPECT_TRUE(VideoPlanes() == middle);
  RestoreRectangle(outer);
  EXPECT_TRUE(VideoPlanes() == before);
  EXPECT_EQ(outer.attributes.size(), 201u * 121u);
}

TEST_F(DrawTest, SavedRectanglesAreClipped) {
  PaintNoise(12);
  const VgaPlanes before = VideoPlanes();
  ScreenImage corner = SaveRectangle(20, 20, -10, -10);
  EXPECT_EQ(corner.x1, 0);
  EXPECT_EQ(corner.y1, 0);
  EXPECT_EQ(corner.x2, 20);
  EXPECT_EQ(corner.attributes.size(), 21u * 21u);
  ScreenImage edge = SaveRectangle(600, 400, 700, 500);
  EXPECT_EQ(edge.attributes.size(), 40u * 80u);
  ScreenImage outside = SaveRectangle(700, 0, 800, 10);
  EXPECT_TRUE(outside.attributes.empty());
  FillRectangle(0, 0, 639, 479, 0);
  RestoreRectangle(corner);
  RestoreRectangle(edge);
  RestoreRectangle(outside);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const bool saved = (x <= 20 && y <= 20) || (x >= 600 && y >= 400);
      if (!saved) continue;
      const size_t offset = static_cast<size_t>(y * 80 + x / 8);
      int colour = 0;
      for (int p = 0; p < 4; ++p)
        colour |= ((before[static_cast<size_t>(p)][offset] >> (7 - x % 8)) & 1) << p;
      ASSERT_EQ(PointColour(x, y), colour) << x << "," << y;
    }
}

// Rectangles that begin and end inside a byte of the planes, inside one byte, on byte edges and
// past the screen give the same pixels as drawing them point by point.
TEST_F(DrawTest, RectanglesWorkOnWholeBytesWithThePixelsOfSinglePoints) {
  struct Box {
    int x1, y1, x2, y2;
  };
  const Box boxes[] = {{3, 5, 5, 9},     {3, 5, 12, 9},     {8, 0, 15, 0},
                       {7, 1, 16, 3},    {0, 0, 639, 479},  {-20, 470, 9, 500},
                       {633, 2, 700, 4}, {101, 50, 90, 40}, {17, 8, 17, 8}};
  auto by_points = [](const Box& box, int colour) {
    for (int y = std::min(box.y1, box.y2); y <= std::max(box.y1, box.y2); ++y)
      for (int x = std::min(box.x1, box.x2); x <= std::max(box.x1, box.x2); ++x)
        DrawPoint(x, y, colour);
  };
  for (const Box& box : boxes) {
    for (int colour : {0, 5, 10, 15}) {
      PaintNoise(21);
      by_points(box, colour);
      const VgaPlanes expected = VideoPlanes();
      PaintNoise(21);
      FillRectangle(box.x1, box.y1, box.x2, box.y2, colour);
      EXPECT_TRUE(VideoPlanes() == expected) << box.x1 << "," << box.y1 << " colour " << colour;
    }
    PaintNoise(22);
    ScreenImage saved = SaveRectangle(box.x1, box.y1, box.x2, box.y2);
    std::vector<uint8_t> expected;
    for (int y = saved.y1; y <= saved.y2; ++y)
      for (int x = saved.x1; x <= saved.x2; ++x)
        expected.push_back(static_cast<uint8_t>(PointColour(x, y)));
    EXPECT_EQ(saved.attributes, expected) << box.x1 << "," << box.y1;
    // Put back over other pixels, also shifted partly off the screen.
    for (int shift : {0, -13, 5}) {
      ScreenImage moved = saved;
      moved.x1 += shift;
      moved.x2 += shift;
      PaintNoise(23);
      size_t i = 0;
      for (int y = moved.y1; y <= moved.y2; ++y)
        for (int x = moved.x1; x <= moved.x2; ++x) DrawPoint(x, y, moved.attributes[i++]);
      const VgaPlanes restored_by_points = VideoPlanes();
      PaintNoise(23);
      RestoreRectangle(moved);
      EXPECT_TRUE(VideoPlanes() == restored_by_points) << box.x1 << "," << box.y1 << " " << shift;
    }
  }
}

}  // namespace
