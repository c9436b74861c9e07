// The seven commands of the learning screen's command bar, each behind its switch: leaving,
// the setup screen with the restart of the round, the statistics, the manual, the library itself,
// the last question and the about box; and the redraws after the screens that cover it.
#include <string>

#include "info/info.h"
#include "learning/internal/learning_internal.h"
#include "platform/platform.h"
#include "settings/settings.h"
#include "ui/ui.h"

namespace {

constexpr int kBarTop = 67, kBarBottom = 82;

enum class Command { kQuit, kSetup, kSpeech, kStatistics, kHelp, kView, kLast, kVersion };

struct CommandItem {
  HitArea area;
  int switch_entry;  // 0: works always
  std::string_view code;
  Command command;
};
// Tested in this order; the speech page answers the right button on SETUP.
constexpr std::array<CommandItem, 8> kCommands = {{
    {{2, 88, kBarTop, kBarBottom}, 9, "M1", Command::kQuit},
    {{91, 158, kBarTop, kBarBottom}, 10, "M2", Command::kSetup},
    {{91, 158, kBarTop, kBarBottom, 2}, 10, "M2", Command::kSpeech},
    {{161, 268, kBarTop, kBarBottom}, 11, "M3", Command::kStatistics},
    {{271, 338, kBarTop, kBarBottom}, 12, "M4", Command::kHelp},
    {{341, 438, kBarTop, kBarBottom}, 13, "M5", Command::kView},
    {{441, 528, kBarTop, kBarBottom}, 14, "M6", Command::kLast},
    {{531, 636, kBarTop, kBarBottom}, 0, "", Command::kVersion},
}};

bool Switched(const CommandItem& item) {
  return item.switch_entry == 0 ||
         MenuSwitches[static_cast<size_t>(item.switch_entry)] == item.code;
}

void ClearBelowTitleBar() {
  MouseHide();
  FillRectangle(0, 59, 639, 479, 0);
  MouseShow();
}

// The question lines come back only when they are not meant to stay covered.
void RedrawQuestionLinesIfShownForEver() {
  if (SettingIs(kQuestionTime, kNoTimeLimit)) DrawQuestionLines(QuestionSeparatorSlot);
}

// The whole learning screen below the title bar, after a screen that covered it.
void RedrawLearningScreen() {
  ClearBelowTitleBar();
  DrawCommandBar();
  DrawLibraryInfo(LibraryLocation.file_name, RecordCount, QuestionPosition,
                  Settings[kQuestionMode]);
  DrawQuestionArea(AnswerField.text, GlobalQuestion);
  RedrawQuestionLinesIfShownForEver();
}

void Quit() {
  if (!ConfirmQuit(100, 100, 300, 60, 3)) return;
  LeaveLearning = 1;
  MouseHide();
  FillRectangle(0, 62, 639, 479, 0);
  MouseShow();
}

// The setup screen restarts the round when it leaves the question mode changed, and always after
// the round end asked for a new mode or to stay on the screen.
void SetupWithRestart() {
  std::string remembered_mode = Settings[kQuestionMode];
  if (AutomaticSetup == 1 || RoundEndChoice == RoundEndWay::kStay) {
    remembered_mode.clear();
    RoundEndChoice = RoundEndWay::kNone;
  }
  SetupScreen(70, 120, 460, 260);
  if (Settings[kQuestionMode] != remembered_mode) {
    ShowInfoLine("INFO: Moduswechsel/Neue Fragerunde -> Setze Statistik auf 0 !", 1, 4);
    QuestionPosition = StartPosition();
    DrawLibraryInfo(LibraryLocation.file_name, RecordCount, QuestionPosition,
                    Settings[kQuestionMode]);
    ResetRound();
    // The answer line is erased with the question, so a half-typed answer goes with it.
    EmptyAnswer();
    EraseQuestion();
  }
  AutomaticSetup = 0;
}

void Run(Command command) {
  switch (command) {
    case Command::kQuit:
      Quit();
      break;
    case Command::kSetup:
      SetupWithRestart();
      break;
    case Command::kSpeech:
      SpeechPage(70, 150, 460, 180);
      break;
    case Command::kStatistics:
      ClearBelowTitleBar();
      ShowStatistics(RecordCount, RoundStats.right, RoundStats.wrong);
      RedrawLearningScreen();
      break;
    case Command::kHelp:
      ClearBelowTitleBar();
      TextViewer(InstallDir + "lernox.hil", "HILFE");
      RedrawLearningScreen();
      break;
    case Command::kView:
      ClearBelowTitleBar();
      TextViewer(LibraryLocation.full_path, "SEHEN");
      RedrawLearningScreen();
      break;
    case Command::kLast:
      LastQuestionWindow();
      DrawQuestionArea(AnswerField.text, GlobalQuestion);
      RedrawQuestionLinesIfShownForEver();
      break;
    case Command::kVersion:
      AboutBox(90, 200, 460, 110);
      break;
  }
}

}  // namespace

void ServeCommandBar(int x, int y, int& click) {
  for (const CommandItem& item : kCommands) {
    if (LeaveLearning == 1) return;
    const bool automatic = item.command == Command::kSetup && AutomaticSetup == 1;
    if (!InHitArea(item.area, x, y, click) && !automatic) continue;
    if (!Switched(item)) continue;
    if (InHitArea(item.area, x, y, click)) click = 0;
    Run(item.command);
  }
}
