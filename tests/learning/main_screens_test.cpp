// The main screens drawn headless, compared byte for byte with the shots kept here as checksums:
// a change of the code that leaves the screens as they were keeps every sum. A screen changed on
// purpose gets its new sum from the failure message, once its shot has been looked at (the
// shots are kept where LX_KEEP_PNG names).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "learning/learn_script.h"
#include "settings/settings.h"

using namespace learn_script;

namespace {

// Ties a shot to the sum its bytes must have. The name carries no extension, because the same name
// is completed to both the .pgm and the .png file.
struct Screen {
  const char* name;
  uint64_t fnv1a;
};

// FNV-1a over the dump's bytes: header, palette indices and all.
uint64_t Fnv1a(const std::string& bytes) {
  // The 64-bit offset basis of FNV-1a, which is also the result for an empty string.
  uint64_t hash = 0xcbf29ce484222325u;
  // The xor comes before the multiplication; the other order would be plain FNV-1 with different
  // sums. Reading the bytes as unsigned keeps values above 127 from being sign-extended into the
  // upper bits, and the product wraps at 64 bits by design.
  for (unsigned char byte : bytes) hash = (hash ^ byte) * 0x100000001b3u;
  return hash;
}

// Spells a sum as the tables below do, so the value in a failure message can be pasted in: 1
// becomes 0x0000000000000001u. That is 19 characters and the terminator, within the 24 bytes.
std::string Hex(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%016llxu", static_cast<unsigned long long>(value));
  return text;
}

// Needs the script to have run already. A missing shot ends this function at once, leaving the
// later screens unchecked, while a differing sum is only noted and the loop goes on. The assertion
// leaves this function only, not the calling test.
void ExpectShots(const DialogRun& dialog, const std::vector<Screen>& screens) {
  for (const Screen& screen : screens) {
    const std::string pgm = ReadFile(dialog.shots.File(std::string(screen.name) + ".pgm"));
    ASSERT_FALSE(pgm.empty()) << screen.name << " was not taken";
    EXPECT_EQ(Hex(Fnv1a(pgm)), Hex(screen.fnv1a)) << screen.name << " changed";
    // Comes after the comparison that does not stop, so the picture of a changed screen is handed
    // on too.
    KeepPng(dialog.shots.File(std::string(screen.name) + ".png"),
            std::string("main_screens_") + screen.name + ".png");
  }
}

// Takes the same screen twice: the PGM is what gets summed, the PNG is for looking at. The name
// must match an entry given to ExpectShots.
std::string Shots(const DialogRun& dialog, const std::string& name) {
  return dialog.Shot(name + ".pgm") + "shot " + dialog.shots.File(name + ".png") + "\n";
}
// The same pair for moments when a window or message is up; only the PGM goes through
// ShotDuringMessage.
std::string ShotsDuringMessage(const DialogRun& dialog, const std::string& name) {
  return dialog.ShotDuringMessage(name + ".pgm") + "shot " + dialog.shots.File(name + ".png") +
         "\n";
}

}  // namespace

TEST(MainScreens, TheMenuAndItsDialogsAreDrawnAsBefore) {
  LearnRun run;
  run.library = Library("Englisch", {{{"Haus"}, {"house", "home"}}, {{"Baum"}, {"tree"}}});
  const DialogRun& dialog = run.dialog;
  // This test starts the dialog directly, so it writes the library itself, before the script opens
  // the file dialog and clicks row 1.
  WriteFile(run.LibraryPath(), run.library);
  std::string script = Shots(dialog, "menu") + kLoad + kDriveD + Shots(dialog, "file_dialog") +
                       ClickRow(1) + kOk + "wait 2\n" + Shots(dialog, "menu_loaded") +
                       "click 250 247\n" + Shots(dialog, "syntax_help") + "key Space\n" +
                       "click 250 268\n" + Shots(dialog, "editor_prompt");
  EXPECT_EQ(dialog.Start(script).exit_status, 3);
  ExpectShots(dialog, {{"menu", 0xacdcb27981b3583fu},
                       {"file_dialog", 0xad3acee73b12a490u},
                       {"menu_loaded", 0xd0b6304d274219a4u},
                       {"syntax_help", 0xf707c451fae28cb8u},
                       {"editor_prompt", 0xf8c2ca2310528ebbu}});
}

TEST(MainScreens, TheLearningScreenAndItsWindowsAreDrawnAsBefore) {
  LearnRun run;
  // The first question has two lines and two accepted answers, so both are part of the question
  // screen.
  run.library = Library(
      "Englisch",
      {{{"Haus", "Zeile zwei"}, {"house", "home"}}, {{"Baum"}, {"tree"}}, {{"Katze"}, {"cat"}}});
  const DialogRun& dialog = run.dialog;
  // "hause" matches neither "house" nor "home". That wrong answer matters to the end of the
  // script: without one, ticking the save box would only bring a message and the name dialog of
  // the last shot would not open.
  std::string script =
      Shots(dialog, "question") + "type hause\n" + Shots(dialog, "typed") + "key Enter\n" +
      kStatistics + ShotsDuringMessage(dialog, "statistics") + "click 150 462\nwait 0.3\n" + kLast +
      ShotsDuringMessage(dialog, "last") + kNowhere + "wait 0.3\n" + kQuit +
      ShotsDuringMessage(dialog, "confirm_quit") + kNo + "wait 0.3\nclick 575 75\n" +
      ShotsDuringMessage(dialog, "about") + "key Space\nwait 0.3\n" + Answer("tree") +
      Answer("cat") + "wait 0.5\n" + Shots(dialog, "round_end") + kSaveErrors +
      ShotsDuringMessage(dialog, "new_library_name");
  EXPECT_EQ(run.Start(script).exit_status, 3);
  ExpectShots(dialog, {{"question", 0x471b854399ae74f4u},
                       {"typed", 0xc44b93d458fa7fccu},
                       {"statistics", 0xdbec7bdac07bfd88u},
                       {"last", 0x1ce5ff4c2b9ccf03u},
                       {"confirm_quit", 0xf985bd0081bbfabbu},
                       {"about", 0x5b9bb7ea1aefb42fu},
                       {"round_end", 0x8cd24a49c36e378eu},
                       {"new_library_name", 0xeca600800b96ab58u}});
}

TEST(MainScreens, TheFeedbackAndTheSetupScreenAreDrawnAsBefore) {
  LearnRun run;
  run.library = Library("Englisch", {{{"Haus"}, {"house"}}, {{"Baum"}, {"tree"}}});
  run.settings[kShowPictures] = "EIN";
  // With DAUER the correct-answer window stays until a key or click, so the shot does not race a
  // timeout; the Space in the script then closes it.
  run.settings[kCorrectionTime] = "DAUER";
  const DialogRun& dialog = run.dialog;
  std::string script = Answer("hause") + ShotsDuringMessage(dialog, "wrong") + "key Space\n" +
                       "wait 0.5\n" + Answer("tree") + ShotsDuringMessage(dialog, "right") +
                       "key Space\nwait 0.5\n" + kSetup + ShotsDuringMessage(dialog, "setup");
  EXPECT_EQ(run.Start(script).exit_status, 3);
  ExpectShots(dialog, {{"wrong", 0x105e69d23190b955u},
                       {"right", 0x7a6bf73ff8fdef25u},
                       {"setup", 0xa62ed40ce82498b8u}});
}
