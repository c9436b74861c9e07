// A learning run: a private installation with settings chosen by the test, one library on drive
// D:, the script lines that load it and start learning, and readers for the learning screen.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/dialog_script.h"

namespace learn_script {

using namespace dialog_script;

// Where the scripts click on the learning screen.
inline constexpr const char* kQuit = "click 40 75\n";
inline constexpr const char* kSetup = "click 120 75\n";
inline constexpr const char* kStatistics = "click 210 75\n";
inline constexpr const char* kHelp = "click 300 75\n";
inline constexpr const char* kLast = "click 480 75\n";
inline constexpr const char* kYes = "click 180 138\n";
inline constexpr const char* kNo = "click 290 138\n";
// In the setup screen: a question mode 1 to 5, and OK.
inline std::string SetupMode(int mode) {
  return "click 325 " + std::to_string(138 + 15 * (mode - 1)) + "\n";
}
inline constexpr const char* kSetupOk = "click 500 363\n";
// The round-end dialog: option 1 to 4, the save box and OK; the name dialog's OK.
inline std::string RoundEndOption(int option) {
  return "click 118 " + std::to_string(238 + 15 * (option - 1)) + "\n";
}
inline constexpr const char* kSaveErrors = "click 118 298\n";
inline constexpr const char* kRoundEndOk = "click 546 298\n";
inline constexpr const char* kNameOk = "click 480 308\n";
// A click where the learning screen has nothing to click.
inline constexpr const char* kNowhere = "click 300 300\n";

// An answer typed and confirmed.
inline std::string Answer(const std::string& text) {
  return (text.empty() ? "" : "type " + text + "\n") + "key Enter\n";
}

// "(", the question lines, "#", the answer lines, ")" for each record, after the global question.
inline std::string Library(
    const std::string& global_question,
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>>& records) {
  std::vector<std::string> lines = {global_question};
  for (const auto& [questions, answers] : records) {
    lines.push_back("(");
    lines.insert(lines.end(), questions.begin(), questions.end());
    lines.push_back("#");
    lines.insert(lines.end(), answers.begin(), answers.end());
    lines.push_back(")");
  }
  return CrLfLines(lines);
}

// Settings that keep a run quick: no pictures, no melodies, no correct-answer window, the
// question shown for ever, mode 1, no case check.
inline std::map<int, std::string> QuietSettings() {
  return {{1, "1"},   {3, "AUS"}, {4, "GESICHT"}, {5, "GESICHT"},
          {6, "AUS"}, {7, "0"},   {8, "DAUER"},   {9, "AUS"}};
}

struct LearnRun {
  DialogRun dialog;
  std::map<int, std::string> settings = QuietSettings();
  std::string library;
  std::string sound_log;
  std::string speech_log;
  // More environment entries ("TZ=...", "LX_CLOCK=...").
  std::vector<std::string> more_environment;
  // Script lines for the main menu after the library was loaded, before learning starts.
  std::string on_the_menu;
  // The file dialog's row of the library: folders of drive D: come before it.
  int library_row = 1;

  // Loads the library and starts learning it.
  std::string Begin() const {
    return std::string(kLoad) + kDriveD + ClickRow(library_row) + kOk + "wait 2\n" + on_the_menu +
           "click 250 167\nwait 0.05\n";
  }
  std::string Shot(const std::string& name) const { return dialog.Shot(name); }
  std::string ShotDuringMessage(const std::string& name) const {
    return dialog.ShotDuringMessage(name);
  }
  Pgm Screen(const std::string& name) const { return dialog.Screen(name); }
  std::string LibraryPath() const { return dialog.drive_d.File("L.BIB"); }

  // Writes the settings and the library; returns the run's environment.
  std::vector<std::string> Prepare() {
    const std::string settings_path = dialog.install.dir.File("LERNOX.SET");
    std::vector<std::string> lines = LogLines(ReadFile(settings_path));
    lines.resize(20);
    for (const auto& [entry, value] : settings) lines[static_cast<size_t>(entry - 1)] = value;
    WriteFile(settings_path, CrLfLines(lines));
    WriteFile(LibraryPath(), library);
    std::vector<std::string> environment = {dialog.install.Environment(),
                                            "LX_DRIVES=D=" + dialog.drive_d.path};
    if (!sound_log.empty()) environment.push_back("LX_SOUND_LOG=" + sound_log);
    if (!speech_log.empty()) environment.push_back("LX_SPEECH_LOG=" + speech_log);
    environment.insert(environment.end(), more_environment.begin(), more_environment.end());
    return environment;
  }
  // Runs Begin() and then `script`.
  RunResult Start(const std::string& script) {
    return RunHeadless(Begin() + script, Prepare(), dialog.work.path);
  }
  // The same without waiting, with drive D: in `drive_d` (which holds the library already), for
  // runs of several learners at once.
  HeadlessProcess StartOn(const std::string& drive_d, const std::string& script) {
    std::vector<std::string> environment = Prepare();
    for (std::string& entry : environment)
      if (entry.starts_with("LX_DRIVES=")) entry = "LX_DRIVES=D=" + drive_d;
    return StartHeadless(Begin() + script, environment, dialog.work.path);
  }
  std::vector<std::string> Log() const { return LogLines(dialog.install.Log()); }
  std::string History() const { return ReadFile(dialog.install.dir.File("VERLAUF.CSV")); }
  // The lines of the run log from the first "Bibliothek: " line on.
  std::vector<std::string> LearningLog() const {
    std::vector<std::string> lines = Log();
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].rfind("Bibliothek: ", 0) == 0)
        return std::vector<std::string>(lines.begin() + static_cast<long>(i), lines.end());
    return {};
  }
};

// Question line n (from 1) as drawn at (8, 165 + 15 (n - 1)).
inline std::string QuestionLine(const Pgm& screen, int n) {
  return ReadFontText(screen, 8, 165 + 15 * (n - 1), 8, 78, 15);
}
inline std::string AnswerLine(const Pgm& screen) {
  return ReadFontText(screen, 8, 405, 9, 70, 11);
}
// The position in the info panel, with its leading blank.
inline std::string Position(const Pgm& screen) {
  return ReadRomText(screen, 490, 463, 10, 6, 14);
}
// The text of the message line at (10, 220) in the notice's yellow.
inline std::string InfoLine(const Pgm& screen, int count) {
  return ReadRomText(screen, 20, 230, 10, count, 14);
}
// Option 1 of the round-end dialog, the proof that it is open.
inline std::string FirstRoundEndOption(const Pgm& screen) {
  return ReadRomText(screen, 104, 235, 10, 45, 0);
}
// Whether every pixel of the rectangle has the colour.
inline bool Filled(const Pgm& screen, int x1, int y1, int x2, int y2, int colour) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (screen.At(x, y) != colour) return false;
  return true;
}

}  // namespace learn_script
