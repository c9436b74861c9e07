// The settings folder's own parts: the window that the setup screen and the speech page share,
// their pages, the word of a switch that is off, and the reset of the folder's values. Only
// settings/ includes it (and its tests, to drive it).
#pragma once

#include <string_view>

#include "platform/draw.h"
#include "settings/settings.h"

// Puts InstallDir and both tables back as at program start (every entry empty).
void ResetSettingsValues();

// A switch that is off (any word but kSwitchOn counts as off).
inline constexpr std::string_view kSwitchOff = "AUS";

// What the setup screen and the speech page share. Opening hides the pointer while it saves the
// rectangle the window covers; closing saves the settings, always, and puts the rectangle back.
ScreenImage OpenSettingsWindow(int x, int y, int w, int h);
void CloseSettingsWindow(const ScreenImage& below);
// The red rim, the black groove and the cyan inside of the window.
void DrawSettingsFrame(int x, int y, int w, int h);
// A sunken 10 x 10 choice box with its caption 20 pixels right and 2 lower; its mark is an "x"
// at (2, 1) in the box, drawn in the box's colour to clear it.
void DrawChoiceBox(int x, int y, std::string_view caption);
void DrawChoiceMark(int x, int y, bool marked);

// The setup window: with full = 1 frames, labels, boxes, arrows, value fields and "OK", then the
// marks; with full = 0 only the marks.
void DrawSetupPage(int x, int y, int w, int h, int full);
// The speech window: with full = 1 frames, labels, boxes, path fields, hint and "OK"; with either
// flag then the marks and the two fixed paths, which it also writes into their entries.
void DrawSpeechPage(int x, int y, int w, int h, int full);
