// The graphics statements of the 640x480 screen: points, pattern lines, rectangles, circles and
// arcs, flood fill and saved rectangles, all clipped and written straight into the planes.
#include "platform/draw.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <utility>
#include <vector>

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
// covers them (a short span eight at a time, without a call), and the masked bits of the bytes at
// its ends.
void FillSpan(int y, int left, int right, int colour) {
  VgaPlanes& planes = MutableVideoPlanes();
  const int first = left / 8, inner_bytes = right / 8 - first - 1;
  const auto first_mask = static_cast<uint8_t>(0xFF >> (left % 8));
  const auto last_mask = static_cast<uint8_t>(0xFF << (7 - right % 8));
  const size_t offset = static_cast<size_t>(y * kBytesPerRow + first);
  auto put = [](uint8_t& byte, uint8_t value, uint8_t mask) {
    byte = static_cast<uint8_t>((byte & ~mask) | (value & mask));
  };
  for (int p = 0; p < 4; ++p) {
    uint8_t* row = planes[static_cast<size_t>(p)].data() + offset;
    const uint8_t value = (colour >> p) & 1 ? 0xFF : 0x00;
    if (inner_bytes < 0) {  // one byte
      put(row[0], value, static_cast<uint8_t>(first_mask & last_mask));
      continue;
    }
    put(row[0], value, first_mask);
    if (inner_bytes > 16) {
      std::memset(row + 1, value, static_cast<size_t>(inner_bytes));
    } else {
      const uint64_t word = value != 0 ? ~uint64_t{0} : 0;
      int i = 1;
      for (; i + 8 <= inner_bytes + 1; i += 8) std::memcpy(row + i, &word, sizeof word);
      for (; i <= inner_bytes; ++i) row[i] = value;
    }
    put(row[inner_bytes + 1], value, last_mask);
  }
}

// Bit p of eight attributes (leftmost in the lowest byte) as the plane byte, leftmost in bit 7:
// the multiplication moves bit 0 of byte i to bit 63 - i, and nothing else lands in the top byte.
uint8_t PlaneByte(uint64_t attributes, int p) {
  uint64_t bits = (attributes >> p) & 0x0101010101010101ull;
  return static_cast<uint8_t>((bits * 0x8040201008040201ull) >> 56);
}

// Pixels y_top..y_bottom of column x (on screen), one bit of a byte in each plane.
void FillColumn(int x, int y_top, int y_bottom, int colour) {
  VgaPlanes& planes = MutableVideoPlanes();
  const auto bit = static_cast<uint8_t>(0x80 >> (x % 8));
  for (int p = 0; p < 4; ++p) {
    uint8_t* byte = planes[static_cast<size_t>(p)].data() + y_top * kBytesPerRow + x / 8;
    const bool set = (colour >> p) & 1;
    for (int y = y_top; y <= y_bottom; ++y, byte += kBytesPerRow)
      *byte = set ? static_cast<uint8_t>(*byte | bit) : static_cast<uint8_t>(*byte & ~bit);
  }
}

void LineWithoutNotice(int x1, int y1, int x2, int y2, int colour, uint16_t pattern) {
  x1 = Coordinate(x1), y1 = Coordinate(y1), x2 = Coordinate(x2), y2 = Coordinate(y2);
  // A solid line along a row or a column sets the pixels a step at a time would: its span, clipped.
  if (pattern == 0xFFFF && y1 == y2) {
    const int left = std::max(std::min(x1, x2), 0),
              right = std::min(std::max(x1, x2), kScreenWidth - 1);
    if (y1 >= 0 && y1 < kScreenHeight && left <= right) FillSpan(y1, left, right, colour);
    return;
  }
  if (pattern == 0xFFFF && x1 == x2) {
    const int top = std::max(std::min(y1, y2), 0),
              bottom = std::min(std::max(y1, y2), kScreenHeight - 1);
    if (x1 >= 0 && x1 < kScreenWidth && top <= bottom) FillColumn(x1, top, bottom, colour);
    return;
  }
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

// A flood fill looks at the pixels of a row 64 at a time: the word of byte columns b..b + 7.
constexpr int kWordColumns = 64, kLastWordByte = kBytesPerRow - 8;

// Which of the 64 pixels from byte column b of row y (b <= kLastWordByte) have the border
// colour, the leftmost in bit 63.
uint64_t BorderWord(const VgaPlanes& planes, int y, int b, int border_colour) {
  const size_t offset = static_cast<size_t>(y * kBytesPerRow + b);
  uint64_t same = ~uint64_t{0};
  for (int p = 0; p < 4; ++p) {
    uint64_t word;
    std::memcpy(&word, planes[static_cast<size_t>(p)].data() + offset, sizeof word);
    word = __builtin_bswap64(word);  // the plane's first byte, the leftmost pixels, on top
    same &= (border_colour >> p) & 1 ? word : ~word;
  }
  return same;
}

// The word that holds column x, as far right as it can lie.
int WordByteOf(int x) {
  return std::min(x / 8, kLastWordByte);
}

// The first column of the run through x (a pixel without the border colour) in row y.
int RunStart(const VgaPlanes& planes, int y, int x, int border_colour) {
  for (;;) {
    const int b = std::max(x / 8 - 7, 0);
    // The pixels 8b..x.
    const uint64_t border = BorderWord(planes, y, b, border_colour) &
                            (~uint64_t{0} << (kWordColumns - 1 - (x - 8 * b)));
    if (border != 0) return 8 * b + kWordColumns - std::countr_zero(border);
    if (b == 0) return 0;
    x = 8 * b - 1;
  }
}

// The last column of the run through x in row y.
int RunEnd(const VgaPlanes& planes, int y, int x, int border_colour) {
  for (;;) {
    const int b = WordByteOf(x);
    const uint64_t border = BorderWord(planes, y, b, border_colour) & (~uint64_t{0} >> (x - 8 * b));
    if (border != 0) return 8 * b + std::countl_zero(border) - 1;
    x = 8 * b + kWordColumns;
    if (x >= kScreenWidth) return kScreenWidth - 1;
  }
}

// The first column from x to last of row y without the border colour, or -1.
int NextOpen(const VgaPlanes& planes, int y, int x, int last, int border_colour) {
  while (x <= last) {
    const int b = WordByteOf(x);
    const uint64_t open = ~BorderWord(planes, y, b, border_colour) & (~uint64_t{0} >> (x - 8 * b));
    if (open != 0) {
      const int column = 8 * b + std::countl_zero(open);
      return column <= last ? column : -1;
    }
    x = 8 * b + kWordColumns;
  }
  return -1;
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
  const VgaPlanes& planes = VideoPlanes();
  // The runs taken so far, a list for each row. A run is a stretch of a row without the border
  // colour as long as it goes, so any of its pixels names it, and filling it changes no other run.
  std::array<int, kScreenHeight> first_taken;
  first_taken.fill(-1);
  struct Taken {
    int left, right, next;
  };
  std::vector<Taken> taken;
  struct Run {
    int y, left, right;
  };
  std::vector<Run> waiting;
  auto take = [&](int row, int column) {
    for (int i = first_taken[static_cast<size_t>(row)]; i >= 0;
         i = taken[static_cast<size_t>(i)].next)
      if (column >= taken[static_cast<size_t>(i)].left &&
          column <= taken[static_cast<size_t>(i)].right)
        return taken[static_cast<size_t>(i)].right;
    const Run run{row, RunStart(planes, row, column, border_colour),
                  RunEnd(planes, row, column, border_colour)};
    taken.push_back({run.left, run.right, first_taken[static_cast<size_t>(row)]});
    first_taken[static_cast<size_t>(row)] = static_cast<int>(taken.size()) - 1;
    waiting.push_back(run);
    return run.right;
  };
  take(y, x);
  while (!waiting.empty()) {
    const Run run = waiting.back();
    waiting.pop_back();
    FillSpan(run.y, run.left, run.right, fill_colour);
    for (int row : {run.y - 1, run.y + 1}) {
      if (row < 0 || row >= kScreenHeight) continue;
      for (int column = NextOpen(planes, row, run.left, run.right, border_colour); column >= 0;
           column = NextOpen(planes, row, take(row, column) + 2, run.right, border_colour)) {
      }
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
