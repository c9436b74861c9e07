// The settings subsystem: the installation directory with the run log, the settings table and the
// menu switch table with their files there.
#pragma once

#include <array>
#include <string>
#include <string_view>

// The installation directory with its trailing backslash; every file of the program lies in it.
extern std::string& InstallDir;

// Appends one line (and CR LF) to InstallDir + "LERNOX.LOG", creating the file when it is missing.
void AppendLogLine(std::string_view line);
// The rule that opens a run's block in the run log and closes it at the end.
inline constexpr std::string_view kLogRule = "========================================";

// Entries 1 to 20 of LERNOX.SET; entry 0 holds nothing.
inline constexpr int kSettingsCount = 20;
extern std::array<std::string, kSettingsCount + 1>& Settings;
// Entries 1 to 14 of LERNOX.MEN; a command works while its entry holds its code ("A1".."M6").
inline constexpr int kMenuSwitchCount = 14;
extern std::array<std::string, kMenuSwitchCount + 1>& MenuSwitches;

// Entry numbers of Settings.
inline constexpr int kQuestionMode = 1;
inline constexpr int kShowPictures = 3;
inline constexpr int kRightPicture = 4;
inline constexpr int kWrongPicture = 5;
inline constexpr int kPlayMelodies = 6;
inline constexpr int kCorrectionTime = 7;
inline constexpr int kQuestionTime = 8;
inline constexpr int kCaseCheck = 9;
inline constexpr int kEditorPath = 10;
// The speech page's switches and its two paths; its master switch is kept in a reserved entry, so
// that entry 10 stays the editor's.
inline constexpr int kSpeakGlobalQuestion = 11;
inline constexpr int kSpeakQuestion = 12;
inline constexpr int kSpeakAnswer = 13;
inline constexpr int kSpeechProgramPath = 14;
inline constexpr int kSpeechForMelodies = 15;
inline constexpr int kUserEditorPath = 16;
inline constexpr int kSpeechOutput = 17;

// The words the entries hold, as LERNOX.SET keeps them. A switch is on only when it is "EIN".
inline constexpr std::string_view kSwitchOn = "EIN";
// A display time that lasts until a key or a click: the question stays, the correction waits.
inline constexpr std::string_view kNoTimeLimit = "DAUER";
// The correction time that shows no correct-answer window.
inline constexpr std::string_view kNoCorrectionWindow = "0";
// The pictures after a right answer (face, "Gut !", "OK !") and a wrong one (face, bars,
// "Uups !").
inline constexpr std::string_view kPictureFace = "GESICHT";
inline constexpr std::string_view kPictureGood = "GUT";
inline constexpr std::string_view kPictureOk = "OK";
inline constexpr std::string_view kPictureBars = "!";
inline constexpr std::string_view kPictureOops = "UUPS";

// Whether an entry holds exactly `value` (the comparison is case-sensitive: "Ein" is not "EIN").
inline bool SettingIs(int entry, std::string_view value) {
  return Settings[static_cast<size_t>(entry)] == value;
}
inline bool SettingIsOn(int entry) {
  return SettingIs(entry, kSwitchOn);
}

// Reads the 20 entries of LERNOX.SET as input fields; a missing or short file stops the program.
void LoadSettings();
// Rewrites LERNOX.SET with the 20 entries, each without blanks at its ends.
void SaveSettings();
// Reads the first 14 entries of LERNOX.MEN; later lines are ignored.
void LoadMenuSwitches();

// The setup screen for the learning settings (the caller passes 70, 120, 460, 260); saves the
// settings when it closes.
void SetupScreen(int x, int y, int w, int h);
// The settings page of the outside speech program (the caller passes 70, 150, 460, 180); saves
// the settings when it closes.
void SpeechPage(int x, int y, int w, int h);
