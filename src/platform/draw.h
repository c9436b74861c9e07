// The platform's graphics statements on the 640x480 screen: points, pattern lines, rectangles,
// circles and arcs, flood fill and saved rectangles. Everything is clipped to the screen.
#pragma once

#include <cstdint>
#include <vector>

void DrawPoint(int x, int y, int colour);
int PointColour(int x, int y);  // -1 outside the screen
// Line from (x1, y1) to (x2, y2); bit 15 of pattern on the first pixel, one bit per pixel along the
// line, repeating every 16 pixels; a 0 bit leaves the pixel as it was.
void DrawLine(int x1, int y1, int x2, int y2, int colour, uint16_t pattern = 0xFFFF);
void DrawRectangle(int x1, int y1, int x2, int y2, int colour, uint16_t pattern = 0xFFFF);
void FillRectangle(int x1, int y1, int x2, int y2, int colour);
void DrawCircle(int centre_x, int centre_y, int radius, int colour);
// Arc of the circle from start_rad counter-clockwise to end_rad (0 at 3 o'clock, y up on screen).
void DrawArc(int centre_x, int centre_y, int radius, int colour, double start_rad, double end_rad);
// Fills the 4-connected region around (x, y) bounded by border_colour with fill_colour.
void FloodFill(int x, int y, int fill_colour, int border_colour);

// A saved screen rectangle: its corners (clipped to the screen) and the colour attributes of its
// pixels, row by row.
struct ScreenImage {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  std::vector<uint8_t> attributes;
};
ScreenImage SaveRectangle(int x1, int y1, int x2, int y2);
void RestoreRectangle(const ScreenImage& image);
