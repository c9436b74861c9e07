// Tests of the message box: the screen below comes back bit for bit, the kept box with its
// shadow, plate and groove, the tone only for a box that goes away, and the waits.
#include <gtest/gtest.h>

#include "platform/internal/host_input.h"
#include "support/fake_backend.h"
#include "ui/ui.h"

namespace {

// Draws message boxes over a patterned screen and compares video planes, single pixels, recorded
// tones and elapsed clock time with what is expected. Neighbouring pixels of the pattern differ,
// so a restore that is shifted or incomplete shows; pixel (633, 230), for example, gets (4431 +
// 230) % 16 = 5. The fixture paints only rows 190 to 269, so a test whose box lies elsewhere
// paints the screen itself.
int Background(int x, int y) {
  return (x * 7 + y) % 16;
}

class MessageBox : public ::testing::Test {
 protected:
  void SetUp() override {
    SetScreenMode(ScreenMode::kGraphics);
    for (int y = 190; y < 270; ++y)
      for (int x = 0; x < 640; ++x) DrawPoint(x, y, Background(x, y));
  }
  FakeBackend backend;
};

TEST_F(MessageBox, PutsTheScreenBackBitForBit) {
  for (int wait : {0, 1, 2}) {
    // The snapshot is taken again for each kind of wait, so a failure is blamed on the box that
    // caused it.
    const VgaPlanes before = VideoPlanes();
    ShowMessage({.lines = {"INFO: Teste die Bibliotheksdatei auf Fehler..."},
                 .wait = wait,
                 .fill_colour = 1,
                 .text_colour = 14});
    EXPECT_TRUE(VideoPlanes() == before) << "wait " << wait;
  }
}

TEST_F(MessageBox, TextLongerThanItsBoxLeavesNothingBehind) {
  // This box starts at row 170, above the band the fixture painted, so the whole screen gets the
  // pattern first.
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) DrawPoint(x, y, Background(x, y));
  const VgaPlanes before = VideoPlanes();
  ShowMessage({.lines = {" Dateinamen haben 8 Zeichen + (.BIBvon LERNOX) !", "zweite Zeile",
                         "dritte Zeile"},
               .tone = true,
               .wait = 1,
               .x = 120,
               .y = 170,
               .w = 460});
  EXPECT_TRUE(VideoPlanes() == before);
}

TEST_F(MessageBox, KeptBoxShowsShadowPlateGrooveAndLines) {
  ShowMessage({.lines = {"AB", "", "C"}, .tone = true, .y = 200, .h = 60, .keep = true});
  EXPECT_TRUE(backend.sounds.empty());
  // The plate runs from column 10 to 630 and down to row 200 + 60 = 260. The shadow takes the next
  // two columns and rows, 631 and 632, 261 and 262; from 633 and 263 on the pattern must be
  // untouched.
  EXPECT_EQ(PixelAttribute(10, 230), 15);  // plate, raised
  EXPECT_EQ(PixelAttribute(630, 230), 8);
  EXPECT_EQ(PixelAttribute(631, 230), 0);  // shadow: black inside, dark grey outside
  EXPECT_EQ(PixelAttribute(632, 230), 8);
  EXPECT_EQ(PixelAttribute(300, 261), 0);
  EXPECT_EQ(PixelAttribute(300, 262), 8);
  EXPECT_EQ(PixelAttribute(633, 230), Background(633, 230));
  EXPECT_EQ(PixelAttribute(300, 263), Background(300, 263));
  // The groove lies two pixels inside the plate's edge, with light and dark swapped: 10 + 2 = 12,
  // 630 - 2 = 628, 260 - 2 = 258.
  EXPECT_EQ(PixelAttribute(12, 230), 8);  // groove, sunken
  EXPECT_EQ(PixelAttribute(628, 230), 15);
  EXPECT_EQ(PixelAttribute(300, 258), 15);
  EXPECT_EQ(PixelAttribute(14, 204), 4);  // fill
  // Lines at x + 10 and y + 10, y + 25, y + 40; the empty line 2 draws nothing.
  const uint8_t* font = RomFont8x8();
  for (int row = 0; row < 8; ++row)
    for (int k = 0; k < 8; ++k) {
      // Bit 7 of a font row is its leftmost pixel, hence the shift by 7 - k. Clear bits must show
      // the fill, 4.
      EXPECT_EQ(PixelAttribute(20 + k, 210 + row), (font[8 * 'A' + row] >> (7 - k)) & 1 ? 15 : 4);
      EXPECT_EQ(PixelAttribute(20 + k, 240 + row), (font[8 * 'C' + row] >> (7 - k)) & 1 ? 15 : 4);
    }
  int painted_line2 = 0;
  for (int y = 225; y < 233; ++y)
    for (int x = 15; x < 620; ++x) painted_line2 += PixelAttribute(x, y) != 4;
  EXPECT_EQ(painted_line2, 0);
}

TEST_F(MessageBox, ToneSoundsBeforeABoxThatGoesAway) {
  ShowMessage({.lines = {"ERROR: X"}, .tone = true});
  ASSERT_EQ(backend.sounds.size(), 1u);
  EXPECT_EQ(backend.sounds[0].freq_hz, 450);
  EXPECT_NEAR(backend.sounds[0].duration_ms, 2 * kTickMs, 0.01);
  ShowMessage({.lines = {"INFO: X"}, .fill_colour = 1, .text_colour = 14});
  // The second box asks for no tone, so the count stays at the one recorded before.
  EXPECT_EQ(backend.sounds.size(), 1u);
}

TEST_F(MessageBox, WaitsForTheirTimeOrAKeyOrAClick) {
  int64_t start = ClockStampMs();
  ShowMessage({.lines = {"INFO: X"}, .wait = 2, .fill_colour = 1, .text_colour = 14});
  EXPECT_GE(ClockStampMs() - start, 2000);
  EXPECT_LT(ClockStampMs() - start, 2100);

  start = ClockStampMs();
  backend.At(start + 300, [] { HostKey('x'); });
  ShowMessage({.lines = {"INFO: X"}, .wait = 1, .fill_colour = 1, .text_colour = 14});
  EXPECT_LT(ClockStampMs() - start, 400);
  EXPECT_EQ(PollKey(), "x");  // a timed wait leaves its key

  start = ClockStampMs();
  // With wait 4 the box outlasts four seconds and stays until the press at 5000 ms. Ending before
  // 5100 shows that the press closes it, not the release.
  backend.At(start + 5000, [] { HostMouse(5, 5, 1); });
  backend.At(start + 5100, [] { HostMouse(5, 5, 0); });
  ShowMessage({.lines = {"ERROR: X"}, .wait = 4});
  EXPECT_GE(ClockStampMs() - start, 5000);
  EXPECT_LT(ClockStampMs() - start, 5100);
}

}  // namespace
