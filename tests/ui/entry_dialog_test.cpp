// Tests of the entry dialog in a back end whose polls sleep until the next input, as the window's
// and the page's do: each key shows in the field and Enter ends the dialog at once, with no further
// event to wake it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/fake_backend.h"
#include "support/input_timeline.h"
#include "support/screen_fixture.h"
#include "ui/ui.h"

namespace {

class EntryDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartScreenTest();
    backend.sleeps_for_input = true;
  }
  FakeBackend backend;
};

constexpr int64_t kLateEventMs = 60'000;

TEST_F(EntryDialogTest, EachKeyActsBeforeTheNextEvent) {
  EntryDialog dialog;
  dialog.lines[0] = {"Name:", 15};
  dialog.field_frame_width = 100;
  dialog.can_cancel = true;
  InputTimeline input(backend);
  input.Type("AB");
  // While the dialog waits after B, the field shows it.
  std::string shown;
  int64_t seen_ms = 0;
  EditLine probe = NewEditLine(dialog.field, 100, 100, "");
  input.Then([&] {
    seen_ms = backend.now_ms;
    shown = FontTextOnScreen(ConsoleFont8x16(), probe.x, probe.y, 9, 3, 14);
  });
  input.Key('\r');
  // A pointer move long after: with a poll that sleeps before the key is acted on, only this
  // would end the dialog.
  backend.At(kLateEventMs, [] { HostMouse(1, 1, 0); });
  std::string text;
  EXPECT_TRUE(RunEntryDialog(100, 100, 440, 110, dialog, text));
  EXPECT_EQ(text, "AB");
  EXPECT_LT(backend.now_ms, kLateEventMs);
  EXPECT_EQ(shown.substr(0, 2), "AB") << "at " << seen_ms << " ms";
}

}  // namespace
