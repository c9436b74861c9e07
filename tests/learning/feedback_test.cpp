// The answer feedback: both melodies note by note with their lengths, played in the background,
// and the pictures after right and wrong answers at their pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "learning/internal/learning_internal.h"
#include "support/input_timeline.h"
#include "support/screen_fixture.h"
#include "ui/ui.h"

namespace {

// One expected note. sounding_ms is how long the tone is heard and length_ms how long until the
// next note starts, so 109.375 of 125 ms leaves a gap of 15.625 ms between two notes.
struct Note {
  double freq_hz, sounding_ms, length_ms;
};

// The first recorded sound sets the time base, so only the spacing of the notes is checked, not
// when the melody began. The size check leaves the function on a mismatch, which keeps the
// indexing below in range. The list must hold at least one note, because sounds[0] is read before
// the loop.
void ExpectMelody(const FakeBackend& backend, const std::vector<Note>& notes) {
  ASSERT_EQ(backend.sounds.size(), notes.size());
  double start_ms = static_cast<double>(backend.sounds[0].start_ms);
  for (size_t i = 0; i < notes.size(); ++i) {
    const FakeSound& sound = backend.sounds[i];
    // Half a hertz of tolerance accepts a pitch rounded to whole hertz, such as 131 for 130.81.
    EXPECT_NEAR(sound.freq_hz, notes[i].freq_hz, 0.5) << "note " << i;
    EXPECT_NEAR(sound.duration_ms, notes[i].sounding_ms, 0.01) << "note " << i;
    // The expected starts add up fractions, for example 150 + 109.09 = 259.09 ms, so a start may
    // be off by up to 1 ms.
    EXPECT_NEAR(static_cast<double>(sound.start_ms), start_ms, 1.0) << "note " << i;
    start_ms += notes[i].length_ms;
  }
}

TEST(Melody, RightAnswerPlaysTheRisingScaleOfOctaveOneInTheBackground) {
  FakeBackend backend;
  PlayMelody(true);
  // The fake clock has not moved although the notes are already recorded: playing them must not
  // hold up the caller.
  EXPECT_EQ(backend.now_ms, 0) << "returns at once";
  // 1/24 at tempo 80 lasts 125 ms and sounds for 7/8 of it.
  std::vector<Note> scale;
  for (double hz : {130.81, 146.83, 164.81, 174.61, 196.00, 220.00, 246.94})
    scale.push_back({hz, 109.375, 125});
  ExpectMelody(backend, scale);
}

TEST(Melody, WrongAnswerPlaysTheFallingLineInTheBackground) {
  FakeBackend backend;
  PlayMelody(false);
  EXPECT_EQ(backend.now_ms, 0) << "returns at once";
  // Dotted 1/12 at tempo 200 lasts 150 ms, 1/11 lasts 1200/11 ms.
  const double eleventh_ms = 1200.0 / 11;
  // At tempo 200 a whole note lasts 4 * 300 = 1200 ms. A twelfth is 100 ms, dotted 150 ms, and 7/8
  // of that, 131.25 ms, sounds.
  ExpectMelody(backend, {{783.99, 131.25, 150},
                         {392.00, eleventh_ms * 7 / 8, eleventh_ms},
                         {349.23, eleventh_ms * 7 / 8, eleventh_ms},
                         {329.63, eleventh_ms * 7 / 8, eleventh_ms},
                         {293.66, eleventh_ms * 7 / 8, eleventh_ms},
                         {261.63, eleventh_ms * 7 / 8, eleventh_ms}});
}

// Paints the whole 640 x 480 screen in colour 3 before each test, so that a pixel still reading 3
// was not drawn on. The backend is a member because it then exists before SetUp draws and lives
// until the test is over.
class Picture : public ::testing::Test {
 protected:
  void SetUp() override {
    StartScreenTest();
    FillRectangle(0, 0, 639, 479, 3);
  }
  FakeBackend backend;
};

// Pixels that both faces share: the rim, the filled face, the filled eyes and the two nostrils,
// which stay open.
void ExpectFace() {
  // The top and right rim points lie 31 pixels from (300, 257). Together with the pixels just
  // above and below the top one they pin down the circle's place, its size and a rim one pixel
  // thick there.
  EXPECT_EQ(PixelAttribute(300, 226), 9) << "rim, top";
  EXPECT_EQ(PixelAttribute(331, 257), 9) << "rim, right";
  EXPECT_EQ(PixelAttribute(300, 225), 3) << "outside";
  EXPECT_EQ(PixelAttribute(300, 227), 14) << "face circle";
  EXPECT_EQ(PixelAttribute(300, 240), 14) << "face, filled";
  EXPECT_EQ(PixelAttribute(273, 247), 12) << "left eye, edge";
  EXPECT_EQ(PixelAttribute(280, 243), 12) << "left eye, filled";
  EXPECT_EQ(PixelAttribute(320, 251), 12) << "right eye, filled";
  EXPECT_EQ(PixelAttribute(296, 255), 8) << "nostril";
  EXPECT_EQ(PixelAttribute(304, 259), 8) << "nostril";
  EXPECT_EQ(PixelAttribute(296, 257), 14) << "nostril, open";
}

TEST_F(Picture, SmilingFaceHasEyeLinesAndTheMouthBentDown) {
  DrawRightPicture("GESICHT");
  KeepScreen("smiling_face.png");
  ExpectFace();
  // Both ends of each line are checked, and the pixels one further out, 277 and 323, must still
  // have the eye's colour 12.
  for (int x : {278, 283, 317, 322}) EXPECT_EQ(PixelAttribute(x, 247), 8) << "eye line at " << x;
  EXPECT_EQ(PixelAttribute(277, 247), 12);
  EXPECT_EQ(PixelAttribute(323, 247), 12);
  // Lowest points of the three arcs, red, black, red; nothing of them at the top.
  EXPECT_EQ(PixelAttribute(300, 280), 4);
  EXPECT_EQ(PixelAttribute(300, 281), 0);
  EXPECT_EQ(PixelAttribute(300, 282), 4);
  EXPECT_EQ(PixelAttribute(300, 283), 14);
  EXPECT_EQ(PixelAttribute(300, 267), 14);
}

TEST_F(Picture, FrowningFaceHasOpenEyesAndTheMouthBentUp) {
  DrawWrongPicture("GESICHT");
  KeepScreen("frowning_face.png");
  ExpectFace();
  EXPECT_EQ(PixelAttribute(280, 247), 12);
  EXPECT_EQ(PixelAttribute(320, 247), 12);
  // Highest points of the three arcs.
  EXPECT_EQ(PixelAttribute(300, 266), 14);
  // The arcs' tops run 4, 0, 4 over rows 267 to 269, with face colour directly above. Row 282,
  // where the smiling mouth has its lowest arc, must be plain face here.
  EXPECT_EQ(PixelAttribute(300, 267), 4);
  EXPECT_EQ(PixelAttribute(300, 268), 0);
  EXPECT_EQ(PixelAttribute(300, 269), 4);
  EXPECT_EQ(PixelAttribute(300, 282), 14);
}

TEST_F(Picture, FacesDifferOnlyInTheEyeLinesAndTheMouth) {
  DrawRightPicture("GESICHT");
  // Pixels are stored row by row. The second pass walks the same ranges in the same order, so that
  // index i meets the same pixel.
  std::vector<int> smiling_pixels;
  for (int y = 220; y < 295; ++y)
    for (int x = 265; x < 336; ++x) smiling_pixels.push_back(PixelAttribute(x, y));
  // Wiping the first face keeps its eye lines and mouth from showing through the second one.
  FillRectangle(0, 0, 639, 479, 3);
  DrawWrongPicture("GESICHT");
  size_t i = 0;
  int differing = 0;
  for (int y = 220; y < 295; ++y)
    for (int x = 265; x < 336; ++x, ++i) {
      if (PixelAttribute(x, y) == smiling_pixels[i]) continue;
      ++differing;
      const bool eye_line = y == 247 && ((x >= 278 && x <= 283) || (x >= 317 && x <= 322));
      const bool mouth = x >= 279 && x <= 321 && y >= 266 && y <= 283;
      EXPECT_TRUE(eye_line || mouth) << x << "," << y;
    }
  // The two eye lines account for at most 2 * 6 = 12 pixels, so more than 12 proves that the mouth
  // differs too.
  EXPECT_GT(differing, 12);
}

TEST_F(Picture, WordsAreTheSlantedFontTextAtTheirPlaces) {
  struct Case {
    bool right;
    const char* name;
    const char* word;
    int x;
  };
  for (const Case& c : {Case{true, "GUT", "Gut !", 268}, Case{true, "OK", "OK !", 280},
                        Case{false, "UUPS", "Uups !", 263}}) {
    FillRectangle(0, 0, 639, 479, 3);
    int x = c.x, y = 230;
    DrawFontTextSlanted(c.word, x, y, 15, 0, 14);
    // The expected picture is taken before the wipe. Comparing all planes afterwards also catches
    // stray pixels far away from the word.
    const VgaPlanes expected = VideoPlanes();
    FillRectangle(0, 0, 639, 479, 3);
    if (c.right)
      DrawRightPicture(c.name);
    else
      DrawWrongPicture(c.name);
    EXPECT_TRUE(VideoPlanes() == expected) << c.name;
    if (std::string_view(c.name) == "UUPS") KeepScreen("uups.png");
  }
}

TEST_F(Picture, ExclamationMarkIsTwoYellowBlocks) {
  DrawWrongPicture("!");
  for (auto [x, y] : {std::pair{290, 227}, {310, 269}, {300, 250}, {290, 283}, {310, 290}})
    EXPECT_EQ(PixelAttribute(x, y), 14) << x << "," << y;
  // These points lie one pixel outside the edges, which puts the blocks at rows 227 to 269 and 283
  // to 290, both ending at column 310.
  for (auto [x, y] : {std::pair{289, 227},
                      {311, 269},
                      {300, 226},
                      {300, 270},
                      {300, 282},
                      {300, 291},
                      {311, 290}})
    EXPECT_EQ(PixelAttribute(x, y), 3) << x << "," << y;
}

TEST_F(Picture, OtherNamesDrawNothing) {
  const VgaPlanes before = VideoPlanes();
  // A name must match exactly, including case and blanks, and each function knows only its own
  // names: UUPS and ! mean nothing after a right answer, GUT and OK nothing after a wrong one.
  for (const char* name : {"gut", "Gesicht", "", "UUPS", "!", "GESICHT "}) DrawRightPicture(name);
  for (const char* name : {"uups", "GUT", "OK", "", " !"}) DrawWrongPicture(name);
  EXPECT_TRUE(VideoPlanes() == before);
}

}  // namespace
