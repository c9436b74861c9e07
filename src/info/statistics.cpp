// ShowStatistics: the round as three 3-D bars (records, right and wrong answers) on one scale, the
// highest bar 350 pixels tall, with the three counts beside and under them.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>

#include "info/info.h"
#include "ui/ui.h"

namespace {

constexpr int kFloorY = 450;
constexpr int kTallest_px = 350;
constexpr int kDepthX_px = 50, kDepthY_px = 30;
constexpr int kEdgeColour = 15;

struct Bar {
  int x0;
  int front_colour;
  int zero_outline_colour;
};
constexpr Bar kRecordsBar{170, 10, 12};
constexpr Bar kRightBar{335, 12, 10};
constexpr Bar kWrongBar{500, 13, 13};

void DrawCaption(std::string_view text, int x, int y, int dx, int colour) {
  DrawText(text, x, y, dx, 0, colour);
}

std::string WithCount(std::string_view caption, int count) {
  return std::string(caption) + " " + std::to_string(count);
}

// A polygon through the points, closed back to the first.
void Outline(std::initializer_list<std::pair<int, int>> points, int colour) {
  const std::pair<int, int>* previous = std::prev(points.end());
  for (const std::pair<int, int>& point : points) {
    DrawLine(previous->first, previous->second, point.first, point.second, colour);
    previous = &point;
  }
}

void DrawBar(const Bar& bar, int count, double scale_px) {
  const int x0 = bar.x0, x1 = bar.x0 + kDepthX_px, x2 = bar.x0 + 2 * kDepthX_px;
  if (count <= 0) {
    // Nothing counted: a flat white shape on the floor.
    Outline({{x0, kFloorY}, {x1, kFloorY}, {x2, kFloorY - kDepthY_px}, {x1, kFloorY - kDepthY_px}},
            bar.zero_outline_colour);
    FloodFill(x0 + 25, kFloorY - 1, 15, bar.zero_outline_colour);
    return;
  }
  // A count that rounds to no height still keeps one row of its front face: a top on the floor
  // would leave the right face open below, and its fill would black out the whole screen.
  const int top = std::min(kFloorY - static_cast<int>(std::lround(count * scale_px)), kFloorY - 2);
  DrawRectangle(x0, kFloorY, x1, top, kEdgeColour);
  DrawLine(x0, top, x1, top - kDepthY_px, kEdgeColour);
  DrawLine(x1, top - kDepthY_px, x2, top - kDepthY_px, kEdgeColour);
  DrawLine(x2, top - kDepthY_px, x2, kFloorY - kDepthY_px, kEdgeColour);
  DrawLine(x2, kFloorY - kDepthY_px, x1, kFloorY, kEdgeColour);
  DrawLine(x2, top - kDepthY_px, x1, top, kEdgeColour);
  FloodFill(x0 + 25, kFloorY - 1, bar.front_colour, kEdgeColour);
  FloodFill(x0 + 25, top - 1, 0, kEdgeColour);
  FloodFill(x0 + 75, top - 14, 0, kEdgeColour);
}

}  // namespace

void ShowStatistics(int question_count, int right_count, int wrong_count) {
  MouseHide();
  DrawFrame(0, 60, 640, 479, 12, 1, 1);
  DrawFrame(5, 65, 630, 409, 0, 1, 0);
  DrawFrame(7, 67, 626, 405, 3, 1, 1);
  DrawFrame(9, 69, 149, 87, 3, 0, 0);
  DrawFrame(10, 70, 147, 85, 3, 0, 1);
  DrawFrame(11, 71, 145, 83, 3, 0, 1);
  DrawCaption("3D-Statistik", 13, 74, 8, 14);
  DrawLine(13, 84, 153, 84, 15);
  DrawCaption(WithCount("Fragen :", question_count), 14, 92, 8, 0);
  DrawCaption(WithCount("Richtig:", right_count), 14, 102, 8, 0);
  DrawCaption(WithCount("Falsch :", wrong_count), 14, 112, 8, 0);
  DrawCaption(WithCount("Fragen:", question_count), 150, 460, 10, 0);
  DrawCaption(WithCount("Richtig:", right_count), 335, 460, 10, 0);
  DrawCaption(WithCount("Falsch:", wrong_count), 500, 460, 10, 0);

  // A library always has a record, so the greatest count is at least 1 whenever a bar stands.
  const int greatest = std::max({question_count, right_count, wrong_count, 1});
  const double scale_px = static_cast<double>(kTallest_px) / greatest;
  DrawBar(kRecordsBar, question_count, scale_px);
  DrawBar(kRightBar, right_count, scale_px);
  DrawBar(kWrongBar, wrong_count, scale_px);
  MouseShow();
  WaitKeyOrClick();
}
