// Tests of the mouse, keyboard and waiting services: the click latch over sequences of button
// states, the waits with keys typed before and during them, and the file test through find first.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/internal/host_input.h"
#include "support/fake_backend.h"
#include "support/test_support.h"
#include "ui/internal/ui_internal.h"

namespace {

// Scripts mouse states and keys, then checks what the polling and waiting services hand back.
// HostMouse and HostKey put input in at once, while backend.At delivers it at a later clock stamp,
// inside a wait the test has already entered. The lengths of waits are differences of
// ClockStampMs. The click latch is a global that outlives a test, so the fixture clears it before
// each one. The file test at the end uses no fixture and maps a temporary directory as a drive
// instead.
class InputServices : public ::testing::Test {
 protected:
  void SetUp() override { ClickLatch = 0; }
  FakeBackend backend;
};

TEST_F(InputServices, MouseStatusReportsAPressOnceAndTheReleaseAsZero) {
  struct Poll {
    uint16_t buttons;
    int caller_sets;  // the caller's button variable before the poll, -1: left as it is
    int reported;
  };
  struct Case {
    const char* name;
    std::vector<Poll> polls;
  };
  std::vector<Poll> held_left = {{1, 0, 1}};
  // The second poll sets the variable back to 0, so a press reported twice would show as 1; the
  // later polls keep whatever the service left there.
  for (int i = 0; i < 99; ++i) held_left.push_back({1, i == 0 ? 0 : -1, 0});
  held_left.push_back({0, -1, 0});
  held_left.push_back({1, -1, 1});
  const Case cases[] = {
      {"left held over 100 polls, then a new press", held_left},
      {"left, then right as well, then both released", {{1, 0, 1}, {3, -1, 1}, {0, -1, 0}}},
      {"right", {{2, 0, 2}, {2, 0, 0}, {0, -1, 0}}},
      {"both at once never start a click", {{3, 0, 0}, {3, -1, 0}, {1, -1, 1}}},
      {"without a press the release writes nothing", {{0, 7, 7}, {0, -1, 7}}},
      {"right held, left added and right let go", {{2, 0, 2}, {3, 0, 0}, {1, -1, 0}, {0, -1, 0}}},
  };
  for (const Case& c : cases) {
    // SetUp runs once for the whole table, so each case needs its own reset. The fourth case ends
    // with left pressed; a latch kept from it would turn the 7 expected next into 0.
    ResetUiValues();
    int button = 0;
    int step = 0;
    for (const Poll& poll : c.polls) {
      if (poll.caller_sets >= 0) button = poll.caller_sets;
      HostMouse(100 + step, 200 + step, poll.buttons);
      int x = -1;
      int y = -1;
      MouseStatus(x, y, button);
      EXPECT_EQ(button, poll.reported) << c.name << ", poll " << step;
      EXPECT_EQ(x, 100 + step);
      EXPECT_EQ(y, 200 + step);
      ++step;
    }
  }
}

TEST_F(InputServices, AClickLatchedOnOneScreenIsNotSeenByTheNext) {
  int x = 0, y = 0, first_screen = 0, next_screen = 0;
  HostMouse(10, 10, 1);
  MouseStatus(x, y, first_screen);
  EXPECT_EQ(first_screen, 1);
  // The button is still down from the same press, so a fresh variable has to stay 0.
  MouseStatus(x, y, next_screen);
  EXPECT_EQ(next_screen, 0);
}

TEST_F(InputServices, WaitKeyOrClickIgnoresAKeyTypedBeforeAndDiscardsItsOwn) {
  HostKey('a');
  int64_t start = ClockStampMs();
  // If the waiting 'a' ended the wait, it would return before the 50 ms at which 'b' arrives.
  backend.At(start + 50, [] { HostKey('b'); });
  WaitKeyOrClick();
  EXPECT_GE(ClockStampMs() - start, 50);
  EXPECT_FALSE(KeyboardHasKey());

  start = ClockStampMs();
  backend.At(start + 30, [] { HostMouse(1, 1, 2); });
  WaitKeyOrClick();
  EXPECT_GE(ClockStampMs() - start, 30);
  HostMouse(1, 1, 0);
}

TEST_F(InputServices, WaitSecondsEndsAtTheTimeOrAtAKeyWhichStaysWaiting) {
  int64_t start = ClockStampMs();
  WaitSeconds(1);
  EXPECT_GE(ClockStampMs() - start, 1000);
  EXPECT_LT(ClockStampMs() - start, 1010);

  start = ClockStampMs();
  backend.At(start + 200, [] { HostKey(13); });
  WaitSeconds(1);
  EXPECT_LT(ClockStampMs() - start, 210);
  EXPECT_EQ(PollKey(), "\r");

  start = ClockStampMs();
  // A count of 0 sets no time limit: the wait lasts the full 90 s until the key comes.
  backend.At(start + 90000, [] { HostKey(0, scan::kUp); });
  WaitSeconds(0);
  EXPECT_GE(ClockStampMs() - start, 90000);
  // The length is given because the text begins with a zero byte, where a plain C string would end
  // and compare as empty.
  EXPECT_EQ(PollKey(), std::string("\0H", 2));
}

TEST_F(InputServices, FlushKeyboardDiscardsEveryWaitingKey) {
  HostKey('a');
  HostKey('b');
  FlushKeyboard();
  EXPECT_EQ(PollKey(), "");
}

TEST(FileExists, FindsOrdinaryFilesOnly) {
  TempDir dir;
  WriteFile(dir.File("FILE.TXT"), "x");
  WriteFile(dir.File("OTHER.BIB"), "");
  std::filesystem::create_directory(dir.File("SUBDIR"));
  // T: stands for the temporary directory until the unsetenv below; DosReset follows each change
  // of the variable.
  setenv("LX_DRIVES", ("T=" + dir.path).c_str(), 1);
  DosReset();
  // Case does not matter, wildcards match and an empty file counts, but a directory, a bare root
  // or an unmapped drive does not.
  const std::pair<const char*, bool> cases[] = {
      {"T:\\FILE.TXT", true},      {"T:\\file.txt", true},  {"T:\\OTHER.BIB", true},
      {"T:\\*.TXT", true},         {"T:\\SUBDIR", false},   {"T:\\NONE.TXT", false},
      {"T:\\NO\\FILE.TXT", false}, {"Q:\\FILE.TXT", false}, {"T:\\", false},
  };
  for (auto [name, found] : cases) EXPECT_EQ(FileExists(name), found) << name;
  unsetenv("LX_DRIVES");
  DosReset();
}

}  // namespace
