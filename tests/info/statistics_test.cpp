// The statistics chart: bar tops on the common scale, front, top and side colours, the flat shape
// of a count of 0, the counts as text, and the key or click that ends it.
#include <utility>
#include <vector>

#include "info/info.h"
#include "info/info_fixture.h"

namespace {

constexpr int kFloorY = 450;

struct BarLook {
  int x0;
  int top;  // 0 for the flat shape
  int front_colour;
  int outline_colour;  // of the flat shape
};

struct Round {
  const char* name;
  int questions, right, wrong;
  std::vector<BarLook> bars;
};

// The column through the middle of the front face from the floor up, the top face above it and the
// panel above that.
void ExpectStandingBar(const Pgm& screen, const BarLook& bar) {
  const int x = bar.x0 + 25;
  EXPECT_EQ(screen.At(x, kFloorY), 15);
  for (int y = bar.top + 1; y < kFloorY; ++y)
    ASSERT_EQ(screen.At(x, y), bar.front_colour) << "front at y " << y;
  EXPECT_EQ(screen.At(x, bar.top), 15) << "top edge";
  // The top face reaches from the front edge up to the back-left edge 15 rows higher here.
  for (int y = bar.top - 14; y < bar.top; ++y) ASSERT_EQ(screen.At(x, y), 0) << "top at y " << y;
  EXPECT_EQ(screen.At(x, bar.top - 15), 15) << "back-left edge";
  EXPECT_EQ(screen.At(x, bar.top - 16), 3) << "panel above";
  // The right face: black between its top edge and its bottom edge, the back edge at x0 + 100.
  const int side_x = bar.x0 + 75;
  EXPECT_EQ(screen.At(side_x, bar.top - 15), 15);
  for (int y = bar.top - 14; y < kFloorY - 15; ++y)
    ASSERT_EQ(screen.At(side_x, y), 0) << "side at y " << y;
  EXPECT_EQ(screen.At(bar.x0 + 100, (bar.top - 30 + kFloorY - 30) / 2), 15);
  EXPECT_EQ(screen.At(bar.x0 + 101, (bar.top - 30 + kFloorY - 30) / 2), 3);
}

void ExpectFlatShape(const Pgm& screen, const BarLook& bar) {
  const int x = bar.x0 + 25;
  EXPECT_EQ(screen.At(x, kFloorY), bar.outline_colour);
  for (int y = kFloorY - 1; y > kFloorY - 15; --y) ASSERT_EQ(screen.At(x, y), 15) << "y " << y;
  EXPECT_EQ(screen.At(x, kFloorY - 15), bar.outline_colour) << "left edge";
  EXPECT_EQ(screen.At(bar.x0 + 75, kFloorY - 30), bar.outline_colour) << "back edge";
  EXPECT_EQ(screen.At(bar.x0 + 75, kFloorY - 31), 3);
  EXPECT_EQ(screen.At(bar.x0 + 75, kFloorY - 29), 15);
}

class Statistics : public InfoScreenTest, public testing::WithParamInterface<Round> {};

TEST_P(Statistics, BarsStandOnOneScale) {
  const Round& round = GetParam();
  Snap("chart", 100);
  Key(' ', 0, 10);
  ShowStatistics(round.questions, round.right, round.wrong);
  const Pgm& chart = Screen("chart");
  for (const BarLook& bar : round.bars) {
    SCOPED_TRACE("bar at x " + std::to_string(bar.x0));
    if (bar.top == 0)
      ExpectFlatShape(chart, bar);
    else
      ExpectStandingBar(chart, bar);
  }
  EXPECT_EQ(ReadRomText(chart, 13, 74, 8, 12, 14), "3D-Statistik");
  EXPECT_EQ(ReadRomText(chart, 14, 92, 8, 12, 0), "Fragen : " + std::to_string(round.questions));
  EXPECT_EQ(ReadRomText(chart, 14, 102, 8, 12, 0), "Richtig: " + std::to_string(round.right));
  EXPECT_EQ(ReadRomText(chart, 14, 112, 8, 12, 0), "Falsch : " + std::to_string(round.wrong));
  EXPECT_EQ(ReadRomText(chart, 150, 460, 10, 10, 0), "Fragen: " + std::to_string(round.questions));
  EXPECT_EQ(ReadRomText(chart, 335, 460, 10, 11, 0), "Richtig: " + std::to_string(round.right));
  EXPECT_EQ(ReadRomText(chart, 500, 460, 10, 10, 0), "Falsch: " + std::to_string(round.wrong));
  KeepScreen(std::string("statistics_") + round.name + ".png");
}

// Q = 5, R = 12, F = 8: 350 / 12 pixels a count, so 146 and 233 pixels (rounded) for Q and F.
INSTANTIATE_TEST_SUITE_P(
    Rounds, Statistics,
    testing::Values(
        Round{"AllRight", 10, 10, 0, {{170, 100, 10, 0}, {335, 100, 12, 0}, {500, 0, 0, 13}}},
        Round{"EndlessRound", 5, 12, 8, {{170, 304, 10, 0}, {335, 100, 12, 0}, {500, 217, 13, 0}}},
        Round{"StartOfRound", 7, 0, 0, {{170, 100, 10, 0}, {335, 0, 0, 10}, {500, 0, 0, 13}}}),
    [](const testing::TestParamInfo<Round>& param_info) {
      return std::string(param_info.param.name);
    });

class StatisticsEnd : public InfoScreenTest {};

TEST_F(StatisticsEnd, AKeyOrEitherButtonEndsIt) {
  Click(300, 300, 2, 100);
  ShowStatistics(3, 1, 1);
  Click(300, 300, 1, 100);
  ShowStatistics(3, 1, 1);
  Key('x', 0, 100);
  ShowStatistics(3, 1, 1);
  EXPECT_FALSE(KeyboardHasKey()) << "the key is taken";
}

class StatisticsChart : public InfoScreenTest {};

// A count far below the greatest rounds to no height on the scale (1 of 1000 records is 0.35
// pixels): its bar still stands closed, one row of its front colour above the floor, and the fills
// of its faces stay inside it.
TEST_F(StatisticsChart, ACountTooSmallForAPixelStillStandsClosed) {
  Snap("chart", 100);
  Key(' ', 0, 10);
  ShowStatistics(1000, 1, 0);
  const Pgm& chart = Screen("chart");
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{
           {300, 200}, {620, 300}, {400, 440}, {320, 449}, {445, 400}, {160, 75}})
    EXPECT_EQ(chart.At(x, y), 3) << "panel at " << x << "," << y;
  EXPECT_EQ(chart.At(360, 450), 15) << "the right bar's floor edge";
  EXPECT_EQ(chart.At(360, 449), 12) << "one row of its front colour";
  EXPECT_EQ(chart.At(360, 448), 15) << "its top edge";
  EXPECT_EQ(chart.At(360, 440), 0) << "its top face";
}

}  // namespace
