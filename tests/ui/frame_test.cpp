// Pixel tests of the bevelled frame and the widgets built on it: edge colours and corners, the
// fill, the extents of buttons and plates and how far they move the caller's x.
#include <gtest/gtest.h>

#include "ui/ui.h"

namespace {

class Widgets : public ::testing::Test {
 protected:
  void SetUp() override {
    SetScreenMode(ScreenMode::kGraphics);
    FillRectangle(0, 0, 639, 479, 5);
  }
};

TEST_F(Widgets, FrameEdgesAndCorners) {
  struct Case {
    int raised;
    int lit;
    int shaded;
  };
  for (Case c : {Case{1, 15, 8}, Case{0, 8, 15}, Case{2, 8, 15}}) {
    DrawFrame(100, 100, 40, 20, 3, 1, c.raised);
    EXPECT_EQ(PixelAttribute(100, 100), c.lit);
    EXPECT_EQ(PixelAttribute(100, 110), c.lit);     // left edge
    EXPECT_EQ(PixelAttribute(120, 100), c.lit);     // top edge
    EXPECT_EQ(PixelAttribute(100, 120), c.shaded);  // bottom left corner
    EXPECT_EQ(PixelAttribute(140, 100), c.shaded);  // top right corner
    EXPECT_EQ(PixelAttribute(140, 120), c.shaded);
    EXPECT_EQ(PixelAttribute(120, 120), c.shaded);  // bottom edge
    EXPECT_EQ(PixelAttribute(140, 110), c.shaded);  // right edge
    EXPECT_EQ(PixelAttribute(101, 101), 3);
    EXPECT_EQ(PixelAttribute(139, 119), 3);
    EXPECT_EQ(PixelAttribute(99, 110), 5);  // w+1 by h+1 pixels, nothing beyond
    EXPECT_EQ(PixelAttribute(141, 110), 5);
    EXPECT_EQ(PixelAttribute(120, 121), 5);
  }
}

TEST_F(Widgets, FrameOfNoSizeIsOneShadedPixel) {
  DrawFrame(50, 60, 0, 0, 3, 1, 1);
  EXPECT_EQ(PixelAttribute(50, 60), 8);
  EXPECT_EQ(PixelAttribute(51, 60), 5);
  EXPECT_EQ(PixelAttribute(50, 61), 5);
}

TEST_F(Widgets, FrameWithoutFillLeavesTheInside) {
  for (int fill : {0, 2}) {
    DrawPoint(215, 215, 11);
    DrawFrame(200, 200, 30, 30, 3, fill, 1);
    EXPECT_EQ(PixelAttribute(215, 215), 11);
    EXPECT_EQ(PixelAttribute(201, 229), 5);
  }
}

TEST_F(Widgets, FramesAreClippedToTheScreen) {
  DrawFrame(600, 450, 100, 100, 2, 1, 1);
  EXPECT_EQ(PixelAttribute(600, 450), 15);
  EXPECT_EQ(PixelAttribute(639, 479), 2);
}

TEST_F(Widgets, ButtonCoversItsGrooveAndFaceAndMovesX) {
  // An empty caption: a 9 by 16 groove around a 5 by 12 face.
  int x = 100;
  DrawButton("", x, 100, 10, 15, 4, 1, 1);
  EXPECT_EQ(x, 102);
  EXPECT_EQ(PixelAttribute(97, 96), 8);     // groove, sunken: top left lit edge is 8
  EXPECT_EQ(PixelAttribute(105, 111), 15);  // groove bottom right
  EXPECT_EQ(PixelAttribute(96, 100), 5);
  EXPECT_EQ(PixelAttribute(106, 100), 5);
  EXPECT_EQ(PixelAttribute(100, 95), 5);
  EXPECT_EQ(PixelAttribute(100, 112), 5);
  EXPECT_EQ(PixelAttribute(99, 98), 15);  // face, raised
  EXPECT_EQ(PixelAttribute(103, 109), 8);

  // Caption "OK": columns x0-3 .. x0+L*dx+5, rows y-4 .. y+11, caption from x0+2.
  x = 300;
  DrawButton("OK", x, 200, 10, 15, 4, 1, 1);
  EXPECT_EQ(x, 322);
  EXPECT_EQ(PixelAttribute(297, 196), 8);
  EXPECT_EQ(PixelAttribute(325, 211), 15);
  EXPECT_EQ(PixelAttribute(296, 205), 5);
  EXPECT_EQ(PixelAttribute(326, 205), 5);
  EXPECT_EQ(PixelAttribute(310, 195), 5);
  EXPECT_EQ(PixelAttribute(310, 212), 5);

  // The same x variable again: the second button stands 2 + L*dx further right.
  DrawButton("OK", x, 300, 10, 15, 4, 0, 1);
  EXPECT_EQ(x, 344);
  EXPECT_EQ(PixelAttribute(319, 296), 8);
  EXPECT_EQ(PixelAttribute(347, 311), 15);
  EXPECT_EQ(PixelAttribute(321, 298), 8);  // pressed face: top left edge shaded
}

TEST_F(Widgets, ButtonWithoutFillKeepsTheFace) {
  int x = 100;
  DrawButton("  ", x, 100, 10, 15, 4, 1, 1);
  x = 100;
  DrawButton("  ", x, 100, 10, 15, 9, 0, 0);
  EXPECT_EQ(PixelAttribute(105, 104), 4);
  EXPECT_EQ(PixelAttribute(99, 98), 8);
}

TEST_F(Widgets, LabelIsARaisedFilledPlate) {
  int x = 50;
  DrawLabel("AB", x, 300, 10, 0, 7);
  EXPECT_EQ(x, 70);
  EXPECT_EQ(PixelAttribute(47, 298), 15);
  EXPECT_EQ(PixelAttribute(71, 309), 8);
  EXPECT_EQ(PixelAttribute(70, 299), 7);
  EXPECT_EQ(PixelAttribute(72, 305), 5);
}

}  // namespace
