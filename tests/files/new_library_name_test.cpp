// The new-library-name dialog run in the test process: its window, the name typed into its field,
// OK, Enter and ABBRUCH by their exact button areas, and the screen below put back.
#include <gtest/gtest.h>

#include <cstring>

#include "files/files.h"
#include "files/internal/files_internal.h"
#include "support/input_timeline.h"
#include "support/screen_fixture.h"
#include "ui/ui.h"

namespace {

class NewLibraryName : public ::testing::Test {
 protected:
  void SetUp() override {
    StartScreenTest();
    ResetFilesValues();
    for (int y = 200; y < 350; ++y)
      for (int x = 30; x < 530; ++x) DrawPoint(x, y, (x + 3 * y) % 16);
  }
  // Runs the dialog at its one position; `name` comes in and goes out. Whether it was cancelled.
  bool Run(std::string& name) { return !NewLibraryNameDialog(50, 220, 460, 110, name); }
  FakeBackend backend;
  InputTimeline input{backend};
};

constexpr int kOkX = 480, kOkY = 308, kCancelX = 400, kCancelY = 308;

TEST_F(NewLibraryName, ShowsItsWindowAndTheGivenName) {
  input.Then([] {
    EXPECT_EQ(PixelAttribute(50, 300), 15) << "rim, lit edge";
    EXPECT_EQ(PixelAttribute(52, 300), 12) << "rim";
    EXPECT_EQ(PixelAttribute(56, 300), 0) << "gap";
    EXPECT_EQ(PixelAttribute(300, 280), 7) << "panel";
    EXPECT_EQ(RomTextOnScreen(64, 235, 10, 34, 15), "Bitte einen neuen Bibliotheksnamen");
    EXPECT_EQ(RomTextOnScreen(64, 250, 10, 34, 15), "ohne die Extension .BIB eingeben !");
    EXPECT_EQ(RomTextOnScreen(64, 265, 10, 42, 15), "BIBLIOTHEK wird in den Quellpfad abgelegt.");
    EXPECT_EQ(RomTextOnScreen(374, 305, 10, 7, 15), "ABBRUCH");
    EXPECT_EQ(RomTextOnScreen(474, 305, 10, 2, 15), "OK");
    EXPECT_EQ(PixelAttribute(64, 290), 8) << "entry field, sunken";
    EXPECT_EQ(PixelAttribute(140, 290), 15);
    EXPECT_EQ(FontTextOnScreen(ConsoleFont8x16(), 65, 291, 9, 3, 14), "ABC");
  });
  input.Type("D");
  input.Then([] {
    EXPECT_EQ(FontTextOnScreen(ConsoleFont8x16(), 65, 291, 9, 4, 14), "ABCD");
    KeepScreen("new_library_name.png");
  });
  input.Click(kOkX, kOkY);
  std::string name = "ABC";
  const VgaPlanes before = VideoPlanes();
  EXPECT_FALSE(Run(name));
  EXPECT_EQ(name, "ABCD");
  EXPECT_TRUE(VideoPlanes() == before) << "the screen below comes back";
}

TEST_F(NewLibraryName, EndsByOkEnterOrAbbruchAndKeepsTheTypedText) {
  struct Case {
    const char* what;
    std::string typed;
    int x, y;  // the click that ends it, (0, 0) for Enter
    bool cancelled;
    std::string name;
  };
  const Case cases[] = {
      {"OK, top left corner", "FEHLER", 472, 304, false, "FEHLER"},
      {"OK, bottom right corner", "FEHLER", 495, 314, false, "FEHLER"},
      {"Enter", "KURS1", 0, 0, false, "KURS1"},
      {"Enter with an empty field", "", 0, 0, false, ""},
      {"ABBRUCH, top left corner", "ABC", 372, 304, true, "ABC"},
      {"ABBRUCH, bottom right corner", "ABC", 445, 314, true, "ABC"},
      {"ninth character and blank refused", "ABCDEF GHI", 0, 0, false, "ABCDEFGH"},
      {"umlauts taken", "Übung"_cp.data(), 0, 0, false, "Übung"_cp.data()},
  };
  for (const Case& c : cases) {
    FakeBackend run;
    InputTimeline steps(run);
    steps.Type(c.typed);
    if (c.x == 0)
      steps.Key('\r');
    else
      steps.Click(c.x, c.y);
    std::string name;
    EXPECT_EQ(Run(name), c.cancelled) << c.what;
    EXPECT_EQ(name, c.name) << c.what;
  }
}

TEST_F(NewLibraryName, IgnoresClicksBesideTheButtonsTheRightButtonAndEscape) {
  for (auto [x, y] : {std::pair{471, 308},
                      {496, 308},
                      {480, 303},
                      {480, 315},
                      {371, 308},
                      {446, 308},
                      {400, 303},
                      {400, 315}})
    input.Click(x, y);
  input.Click(kOkX, kOkY, 2);
  input.Click(kCancelX, kCancelY, 2);
  input.Key(27);
  input.Type("X");
  input.Key('\r');
  std::string name;
  EXPECT_FALSE(Run(name));
  EXPECT_EQ(name, "X") << "the dialog was still open for the last key";
}

}  // namespace
