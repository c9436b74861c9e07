// The about box: its plates and five lines of 43 characters, the last ending in "Rev.C", and the
// screen under it put back as it was whichever way it is closed.
#include "info/info.h"
#include "info/info_fixture.h"

namespace {

class AboutBoxTest : public InfoScreenTest {
 protected:
  void SetUp() override {
    InfoScreenTest::SetUp();
    // Something under the box whose every pixel would show a fault in the restore.
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) DrawPoint(x, y, (x * 3 + y * 5) % 16);
    int x = 98, y = 240;
    DrawFontText("Antwort: Paris", x, y, 9, 0, 14);
  }
};

TEST_F(AboutBoxTest, ShowsFiveLinesAndPutsTheScreenBack) {
  const Pgm before = CurrentScreen();
  Snap("box", 100);
  SnapPicture("about_box.png", 0);
  Key(' ', 0, 10);
  AboutBox(90, 200, 460, 110);
  EXPECT_EQ(CurrentScreen().pixels, before.pixels);

  const Pgm& box = Screen("box");
  EXPECT_EQ(box.At(90, 200), 15) << "outer plate, raised";
  EXPECT_EQ(box.At(92, 202), 12);
  EXPECT_EQ(box.At(550, 310), 8);
  EXPECT_EQ(box.At(96, 300), 0) << "groove";
  EXPECT_EQ(box.At(97, 207), 15) << "inner plate, raised";
  EXPECT_EQ(box.At(100, 210), 7);
  EXPECT_EQ(box.At(551, 250), before.At(551, 250)) << "nothing right of the box";
  for (int k = 1; k <= 5; ++k) {
    const std::string line = ReadRomText(box, 104, 200 + 15 * k, 10, 43, 0);
    EXPECT_FALSE(line.empty()) << "line " << k;
    EXPECT_EQ(line.find('?'), std::string::npos) << line;
    EXPECT_LE(line.size(), 43u);
    if (k == 5) {
      EXPECT_EQ(line.substr(38), "Rev.C");
    }
  }
}

TEST_F(AboutBoxTest, EitherButtonClosesIt) {
  const Pgm before = CurrentScreen();
  for (int buttons : {2, 1}) {
    Click(300, 250, static_cast<uint16_t>(buttons), 100);
    AboutBox(90, 200, 460, 110);
    EXPECT_EQ(CurrentScreen().pixels, before.pixels) << "button " << buttons;
  }
}

}  // namespace
