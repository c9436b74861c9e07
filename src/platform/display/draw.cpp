// The graphics statements of the 640x480 screen: points, pattern lines, rectangles, circles and
// arcs, flood fill and saved rectangles, all clipped and written straight into the planes.
#include "platform/draw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <utility>

#include "platform/internal/vga_host.h"
#include "platform/vga.h"

namespace {

// Coordinates are the program's 16-bit integers; wider values are held to that range so that no
// line runs for billions of steps.
int Coordinate(int value) {
  return std::clamp(value, -32768, 32767);
}

bool OnScreen(int x, int y) {
  return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight;
}

// Sets a pixel on screen without going through the registers, so the program's register state and
// latches stay as they were.
void PutPixel(int x, int y, int colour) {
  VgaPlanes& planes = MutableVideoPlanes();
  const size_t offset = static_cast<size_t>(y * kBytesPerRow + x / 8);
  const auto bit = static_cast<uint8_t>(0x80 >> (x % 8));
  for (int p = 0; p < 4; ++p) {
    uint8_t& byte = planes[static_cast<size_t>(p)][offset];
    byte = (colour >> p) & 1 ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
  }
}

void ClippedPixel(int x, int y, int colour) {
  if (OnScreen(x, y)) PutPixel(x, y, colour);
}

// The bits of a byte column of the row: those of pixels left..right (on screen, in one byte).
uint8_t ColumnMask(int byte_index, int left, int right) {
  int from = std::max(left - byte_index * 8, 0), to = std::min(right - byte_index * 8, 7);
  return static_cast<uint8_t>((0xFF >> from) & (0xFF << (7 - to)));
}

// Pixels left..right of row y (on screen) in `colour`: whole bytes of each plane where the span
// covers them, the masked bits of the bytes at its ends.
void FillSpan(int y, int left, int right, int colour) {
  VgaPlanes& planes = MutableVideoPlanes();
  const int first = left / 8, last = right / 8;
  for (int p = 0; p < 4; ++p) {
    uint8_t* row = planes[static_cast<size_t>(p)].data() + y * kBytesPerRow;
    const uint8_t value = (colour >> p) & 1 ? 0xFF : 0x00;
    auto put = [&](int i) {
      uint8_t mask = ColumnMask(i, left, right);
      row[i] = static_cast<uint8_t>((row[i] & ~mask) | (value & mask));
    };
    put(first);
    if (last > first + 1)
      std::memset(row + first + 1, value, static_cast<size_t>(last - first - 1));
    if (last > first) put(last);
  }
}

// Bit p of eight attributes (leftmost in the lowest byte) as the plane byte, leftmost in bit 7:
// the multiplication moves bit 0 of byte i to bit 63 - i, and nothing else lands in the top byte.
uint8_t PlaneByte(uint64_t attributes, int p) {
  uint64_t bits = (attributes >> p) & 0x0101010101010101ull;
  return static_cast<uint8_t>((bits * 0x8040201008040201ull) >> 56);
}

void LineWithoutNotice(int x1, int y1, int x2, int y2, int colour, uint16_t pattern) {
  x1 = Coordinate(x1), y1 = Coordinate(y1), x2 = Coordinate(x2), y2 = Coordinate(y2);
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int step_x = x1 < x2 ? 1 : -1, step_y = y1 < y2 ? 1 : -1;
  int error = dx + dy;
  int x = x1, y = y1;
  for (int bit = 15;; bit = (bit + 15) % 16) {
    if ((pattern >> bit) & 1) ClippedPixel(x, y, colour);
    if (x == x2 && y == y2) break;
    const int doubled = 2 * error;
    if (doubled >= dy) error += dy, x += step_x;
    if (doubled <= dx) error += dx, y += step_y;
  }
}

// The pixels of a circle by the midpoint algorithm, each once, in no particular order.
std::vector<std::pair<int, int>> CircleOffsets(int radius) {
  std::vector<std::pair<int, int>> offsets;
  if (radius < 0) return offsets;
  if (radius == 0) return {{0, 0}};
  int x = radius, y = 0, decision = 1 - radius;
  while (y <= x) {
    const std::pair<int, int> octant[8] = {{x, y},   {y, x},   {-y, x}, {-x, y},
                                           {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
    offsets.insert(offsets.end(), std::begin(octant), std::end(octant));
    ++y;
    if (decision < 0) {
      decision += 2 * y + 1;
    } else {
      --x;
      decision += 2 * (y - x) + 1;
    }
  }
  std::sort(offsets.begin(), offsets.end());
  offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
  return offsets;
}

double NormalisedAngle(double angle) {
  constexpr double kFullTurn = 2 * std::numbers::pi;
  angle = std::fmod(angle, kFullTurn);
  return angle < 0 ? angle + kFullTurn : angle;
}

}  // namespace

void DrawPoint(int x, int y, int colour) {
  if (!OnScreen(x, y)) return;
  PutPixel(x, y, colour);
  NoteDisplayChange();
}

int PointColour(int x, int y) {
  return OnScreen(x, y) ? PixelAttribute(x, y) : -1;
}

void DrawLine(int x1, int y1, int x2, int y2, int colour, uint16_t pattern) {
  LineWithoutNotice(x1, y1, x2, y2, colour, pattern);
  NoteDisplayChange();
}

void DrawRectangle(int x1, int y1, int x2, int y2, int colour, uint16_t pattern) {
  LineWithoutNotice(x1, y1, x2, y1, colour, pattern);
  LineWithoutNotice(x1, y2, x2, y2, colour, pattern);
  LineWithoutNotice(x1, y1, x1, y2, colour, pattern);
  LineWithoutNotice(x2, y1, x2, y2, colour, pattern);
  NoteDisplayChange();
}

void FillRectangle(int x1, int y1, int x2, int y2, int colour) {
  const int left = std::max(std::min(x1, x2), 0),
            right = std::min(std::max(x1, x2), kScreenWidth - 1);
  const int top = std::max(std::min(y1, y2), 0),
            bottom = std::min(std::max(y1, y2), kScreenHeight - 1);
  if (left <= right)
    for (int y = top; y <= bottom; ++y) FillSpan(y, left, right, colour);
  NoteDisplayChange();
}

void DrawCircle(int centre_x, int centre_y, int radius, int colour) {
  centre_x = Coordinate(centre_x), centre_y = Coordinate(centre_y), radius = Coordinate(radius);
  for (const auto& [dx, dy] : CircleOffsets(radius))
    ClippedPixel(centre_x + dx, centre_y + dy, colour);
  NoteDisplayChange();
}

void DrawArc(int centre_x, int centre_y, int radius, int colour, double start_rad, double end_rad) {
  // A small tolerance keeps the pixels that lie exactly on an end angle given to a few decimals.
  constexpr double kTolerance = 1e-9;
  centre_x = Coordinate(centre_x), centre_y = Coordinate(centre_y), radius = Coordinate(radius);
  const bool full_circle = end_rad - start_rad >= 2 * std::numbers::pi;
  const double start = NormalisedAngle(start_rad), end = NormalisedAngle(end_rad);
  for (const auto& [dx, dy] : CircleOffsets(radius)) {
    // Screen y grows downwards; the angle counts with y up.
    const double angle = NormalisedAngle(std::atan2(-dy, dx));
    const bool inside = start <= end ? angle >= start - kTolerance && angle <= end + kTolerance
                                     : angle >= start - kTolerance || angle <= end + kTolerance;
    if (full_circle || inside || (dx == 0 && dy == 0))
      ClippedPixel(centre_x + dx, centre_y + dy, colour);
  }
  NoteDisplayChange();
}

void FloodFill(int x, int y, int fill_colour, int border_colour) {
  border_colour &= 15;
  if (!OnScreen(x, y) || PixelAttribute(x, y) == border_colour) return;
  std::vector<uint8_t> visited(static_cast<size_t>(kScreenWidth * kScreenHeight), 0);
  std::vector<std::pair<int, int>> stack{{x, y}};
  visited[static_cast<size_t>(y * kScreenWidth + x)] = 1;
  while (!stack.empty()) {
    const auto [px, py] = stack.back();
    stack.pop_back();
    PutPixel(px, py, fill_colour);
    const std::pair<int, int> neighbours[4] = {
        {px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}};
    for (const auto& [nx, ny] : neighbours) {
      if (!OnScreen(nx, ny)) continue;
      uint8_t& seen = visited[static_cast<size_t>(ny * kScreenWidth + nx)];
      if (seen || PixelAttribute(nx, ny) == border_colour) continue;
      seen = 1;
      stack.emplace_back(nx, ny);
    }
  }
  NoteDisplayChange();
}

ScreenImage SaveRectangle(int x1, int y1, int x2, int y2) {
  ScreenImage image;
  image.x1 = std::max(std::min(x1, x2), 0);
  image.x2 = std::min(std::max(x1, x2), kScreenWidth - 1);
  image.y1 = std::max(std::min(y1, y2), 0);
  image.y2 = std::min(std::max(y1, y2), kScreenHeight - 1);
  if (image.x1 > image.x2 || image.y1 > image.y2) return ScreenImage{};
  const int width = image.x2 - image.x1 + 1;
  image.attributes.resize(static_cast<size_t>(width * (image.y2 - image.y1 + 1)));
  const VgaPlanes& planes = VideoPlanes();
  uint8_t* out = image.attributes.data();
  for (int y = image.y1; y <= image.y2; ++y) {
    for (int b = image.x1 / 8; b <= image.x2 / 8; ++b) {
      uint64_t attributes = ColumnAttributes(planes, static_cast<size_t>(y * kBytesPerRow + b));
      int from = std::max(image.x1 - b * 8, 0), to = std::min(image.x2 - b * 8, 7);
      for (int i = from; i <= to; ++i) *out++ = static_cast<uint8_t>(attributes >> (8 * i));
    }
  }
  return image;
}

void RestoreRectangle(const ScreenImage& image) {
  const int width = image.x2 - image.x1 + 1, height = image.y2 - image.y1 + 1;
  if (width <= 0 || height <= 0 || image.attributes.size() != static_cast<size_t>(width * height))
    return;
  // What lies off the screen is not drawn.
  const int left = std::max(image.x1, 0), right = std::min(image.x2, kScreenWidth - 1);
  const int top = std::max(image.y1, 0), bottom = std::min(image.y2, kScreenHeight - 1);
  if (left > right || top > bottom) return;
  VgaPlanes& planes = MutableVideoPlanes();
  for (int y = top; y <= bottom; ++y) {
    const uint8_t* row = image.attributes.data() + static_cast<size_t>((y - image.y1) * width);
    for (int b = left / 8; b <= right / 8; ++b) {
      const int from = std::max(left - b * 8, 0), to = std::min(right - b * 8, 7);
      uint64_t attributes = 0;
      for (int i = from; i <= to; ++i) attributes |= uint64_t{row[b * 8 + i - image.x1]} << (8 * i);
      const uint8_t mask = ColumnMask(b, left, right);
      const size_t offset = static_cast<size_t>(y * kBytesPerRow + b);
      for (int p = 0; p < 4; ++p) {
        uint8_t& byte = planes[static_cast<size_t>(p)][offset];
        byte = static_cast<uint8_t>((byte & ~mask) | (PlaneByte(attributes, p) & mask));
      }
    }
  }
  NoteDisplayChange();
}
