// The review windows run in the test process: the correct-answer window with its title, its text
// and its display time (seconds cut short by a key only, DAUER), and the last-question window
// with its three parts, long question lines cut and nothing shown before the first answer.
#include <gtest/gtest.h>

#include <cstring>

#include "learning/internal/learning_internal.h"
#include "settings/internal/settings_internal.h"
#include "support/input_timeline.h"
#include "support/screen_fixture.h"
#include "ui/ui.h"

namespace {

// Runs the windows against a fake clock. They block until closed, so each test queues its input
// and its checks first and then makes the call; the queued checks run while the window is up. The
// timeline holds a reference to the backend, which therefore has to be declared before it.
class ReviewWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    StartScreenTest();
    FillRectangle(0, 0, 639, 479, 3);
    // A pattern in which neighbouring pixels differ, laid under the place of the correct-answer
    // window. A background put back one pixel or one row off would not compare equal.
    for (int y = 200; y < 300; ++y)
      for (int x = 0; x < 640; ++x) DrawPoint(x, y, (x + 5 * y) % 16);
    // The test of the window before any answer relies on starting without values from an earlier
    // test.
    ResetLearningValues();
  }
  // The tests write to the global settings, which would otherwise reach the next test.
  void TearDown() override { ResetSettingsValues(); }
  static std::string Font(int x, int y, int dx, int count) {
    return FontTextOnScreen(ConsoleFont8x16(), x, y, dx, count, 0);
  }
  // The correct-answer window at its place on the learning screen.
  static void ShowCorrectAnswer() { CorrectAnswerWindow(0, 227, 639, 60, "Paris"); }
  // Looks at one pixel of the rim. The pattern has (2 + 5 * 260) % 16 = 6 there, so 14 can only
  // come from the window.
  static bool CorrectAnswerShown() { return PixelAttribute(2, 260) == 14; }
  FakeBackend backend;
  InputTimeline input{backend, 1000};
};

TEST_F(ReviewWindow, CorrectAnswerWindowShowsTitleWithTheTimeAndTheFirstAnswerLine) {
  for (const char* time : {"3", "DAUER"}) {
    // A new backend for each pass starts the clock at 0 again and is the one the window then runs
    // on.
    FakeBackend run;
    InputTimeline steps(run);
    Settings[kCorrectionTime] = time;
    steps.Then([time] {
      EXPECT_EQ(PixelAttribute(2, 229), 14) << "rim";
      EXPECT_EQ(PixelAttribute(6, 260), 0) << "gap";
      EXPECT_EQ(PixelAttribute(300, 250), 7) << "panel";
      EXPECT_EQ(RomTextOnScreen(14, 237, 10, 52, 15),
                "Richtige Antwort (Nur die erste Zeile...) " + std::string(time) + " :");
      // Six cells are read for five letters, so a stray character after the name would show.
      EXPECT_EQ(Font(8, 257, 9, 6), "Paris");
      if (std::string_view(time) == "DAUER") KeepScreen("correct_answer.png");
    });
    steps.Key(27);
    const VgaPlanes before = VideoPlanes();
    ShowCorrectAnswer();
    EXPECT_TRUE(VideoPlanes() == before) << "the screen below comes back";
  }
}

TEST_F(ReviewWindow, SecondsAreCutShortByAKeyButNotByAClick) {
  Settings[kCorrectionTime] = "3";
  // The timeline's steps are 1000 ms apart, so the check that follows runs at 1100 ms, well after
  // the click and well before the 3 seconds are over.
  input.Click(300, 250);  // at 100 ms
  input.Then([] { EXPECT_TRUE(CorrectAnswerShown()) << "a click does not end it"; });
  ShowCorrectAnswer();
  EXPECT_NEAR(static_cast<double>(backend.now_ms), 3000, 2);

  FakeBackend keyed;
  InputTimeline key(keyed);
  key.Key('a');  // at 100 ms
  ShowCorrectAnswer();
  EXPECT_NEAR(static_cast<double>(keyed.now_ms), 100, 2);
  EXPECT_TRUE(KeyboardHasKey()) << "the key is left for the learning screen to discard";
}

TEST_F(ReviewWindow, DauerWaitsForAKeyOrAClickAndATextThatIsNoNumberForAKey) {
  // One run: the setting, whether a click precedes the key, when the window must close, and
  // whether the key is still in the buffer afterwards.
  struct Case {
    const char* time;
    bool click_first;
    int64_t ends_ms;
    bool key_left;
  };
  // For "X" the click at 100 ms is ignored and the key at 100 + 60000 = 60100 ms ends the window,
  // staying in the buffer as it does with seconds. DAUER ends at the first input of either kind.
  const Case cases[] = {
      {"DAUER", true, 100, false},
      {"DAUER", false, 100, false},  // the key that ends it is discarded
      {"X", true, 60100, true},
      {"", true, 60100, true},
  };
  for (const Case& c : cases) {
    FakeBackend run;
    InputTimeline steps(run, 60000);
    Settings[kCorrectionTime] = c.time;
    if (c.click_first) steps.Click(300, 250);  // at 100 ms
    steps.Key('a');                            // then a minute later
    ShowCorrectAnswer();
    EXPECT_NEAR(static_cast<double>(run.now_ms), static_cast<double>(c.ends_ms), 30) << c.time;
    EXPECT_EQ(KeyboardHasKey(), c.key_left) << c.time;
    // A key left by one case would otherwise still be waiting in the next.
    KeyboardFlush();
  }
}

// The last-question window: entries 2 to K - 1 the question lines, 18 the first answer line, 19 K,
// 20 the typed answer.
TEST_F(ReviewWindow, LastQuestionWindowShowsAnswerQuestionLinesCutAndTheRightAnswer) {
  // 81 characters, of which 78 fit: 78 cells of 8 pixels from x = 8 end at x = 631.
  const std::string long_line = std::string(78, 'L') + "XYZ";
  LastQuestion[2] = "Hauptstadt von";
  LastQuestion[3] = long_line;
  LastQuestion[4] = "Frankreich?";
  // Entry 19 says K = 5, so entries 2 to 4 are shown and this one is the first left out. Its row
  // would be 165 + 15 * (5 - 2) = 210, which is checked to be empty.
  LastQuestion[5] = "not a question line";
  LastQuestion[18] = "Paris";
  LastQuestion[19] = "5";
  LastQuestion[20] = "Lyon";
  input.Then([] {
    EXPECT_EQ(PixelAttribute(2, 300), 12) << "rim";
    EXPECT_EQ(PixelAttribute(5, 300), 0) << "gap";
    EXPECT_EQ(RomTextOnScreen(14, 105, 10, 20, 15), "IHRE letzte Antwort:");
    EXPECT_EQ(Font(8, 120, 9, 5), "Lyon");
    EXPECT_EQ(RomTextOnScreen(14, 150, 10, 13, 15), "Letzte Frage:");
    EXPECT_EQ(Font(8, 165, 8, 15), "Hauptstadt von");
    EXPECT_EQ(Font(8, 180, 8, 78), std::string(78, 'L'));
    // Row 300 has no text in this window, so its pixels serve as the model for undisturbed frames.
    for (int y = 181; y <= 195; ++y)  // the 79th cell would reach into the frames
      for (int x = 633; x <= 638; ++x)
        EXPECT_EQ(PixelAttribute(x, y), PixelAttribute(x, 300)) << x << "," << y;
    EXPECT_EQ(Font(8, 195, 8, 12), "Frankreich?");
    EXPECT_EQ(Font(8, 210, 8, 20), "") << "entry K is not shown";
    EXPECT_EQ(RomTextOnScreen(14, 390, 10, 54, 15),
              "Letzte richtige Antwort (Hier nur die erste Zeile...):");
    EXPECT_EQ(Font(8, 405, 9, 6), "Paris");
    for (int y : {140, 380}) {
      EXPECT_EQ(PixelAttribute(300, y), 8) << "etched line at " << y;
      EXPECT_EQ(PixelAttribute(300, y + 2), 15) << "etched line at " << y;
    }
    KeepScreen("last_question.png");
  });
  input.Click(300, 300);
  LastQuestionWindow();
  EXPECT_NEAR(static_cast<double>(backend.now_ms), 1100, 30) << "a click closes it";
  // Unlike the correct-answer window, this one does not put the screen back.
  EXPECT_EQ(RomTextOnScreen(14, 150, 10, 13, 15), "Letzte Frage:") << "it stays for the caller";
}

TEST_F(ReviewWindow, LastQuestionWindowBeforeAnyAnswerShowsOnlyHeadingsAndLines) {
  input.Key(13);
  LastQuestionWindow();
  EXPECT_FALSE(KeyboardHasKey()) << "the key that closes it is discarded";
  // True if the rows hold nothing but panel colour. The ranges asked below lie between the
  // headings and the etched lines at 140 and 380, so any text there fails.
  auto panel_only = [](int y1, int y2) {
    for (int y = y1; y <= y2; ++y)
      for (int x = 8; x < 628; ++x)
        if (PixelAttribute(x, y) != 7) return false;
    return true;
  };
  EXPECT_TRUE(panel_only(113, 139)) << "no typed answer";
  EXPECT_TRUE(panel_only(158, 379)) << "no question line";
  EXPECT_TRUE(panel_only(398, 425)) << "no right answer";
}

}  // namespace
