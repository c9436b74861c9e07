// A settings window run inside the test process: LERNOX.SET on a drive of its own, a patterned
// screen below the window, clicks and keys at set times on the fake clock, and screens and
// Settings caught while the window is open.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/internal/host_input.h"
#include "settings/internal/settings_internal.h"
#include "support/fake_backend.h"
#include "support/input_timeline.h"
#include "support/screen_reading.h"
#include "support/test_support.h"
#include "ui/ui.h"

inline Pgm Screen() {
  Pgm screen{kScreenWidth, kScreenHeight, std::vector<uint8_t>(kScreenWidth * kScreenHeight)};
  RenderAttributes(screen.pixels.data());
  return screen;
}

// 1 when the choice box at (x, y) shows its "x" in colour 0, 0 when the "x" is in the box
// colour 7, -1 for anything else.
inline int MarkAt(const Pgm& screen, int box_x, int box_y) {
  bool all_marked = true, all_clear = true;
  for (int row = 0; row < 8; ++row)
    for (int column = 0; column < 8; ++column) {
      if (!((RomFont8x8()[8 * 'x' + row] >> (7 - column)) & 1)) continue;
      int colour = screen.At(box_x + 2 + column, box_y + 1 + row);
      all_marked = all_marked && colour == 0;
      all_clear = all_clear && colour == 7;
    }
  return all_marked ? 1 : all_clear ? 0 : -1;
}

// What the window showed and held at one moment.
// Until it is caught the screen holds no colour at all, so that a moment the window closed before
// fails its checks instead of reading past an empty screen.
struct WindowMoment {
  Pgm screen{kScreenWidth, kScreenHeight,
             std::vector<uint8_t>(kScreenWidth* kScreenHeight, uint8_t{0xFF})};
  std::array<std::string, kSettingsCount + 1> settings;
};

class SettingsWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LX_DRIVES", ("S=" + dir.path).c_str(), 1);
    DosReset();
    ResetSettingsValues();
    InstallDir = "S:\\";
    SetScreenMode(ScreenMode::kGraphics);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) DrawPoint(x, y, (x / 3 + y) % 16);
    // A window that never closes fails the test instead of hanging it; every test's input lies
    // well within two minutes of the fake clock.
    backend.on_poll = [this] {
      if (backend.now_ms > 120000) throw std::runtime_error("the window did not close");
    };
  }
  void TearDown() override {
    unsetenv("LX_DRIVES");
    DosReset();
  }

  // A press at (x, y) and its release; button 1 left, 2 right.
  void Click(int x, int y, int button = 1) { input.Click(x, y, button); }
  // The left button pressed at the first point and held down over the others, then released.
  void Drag(const std::vector<std::pair<int, int>>& points) {
    for (std::pair<int, int> point : points)
      input.Then([point] { HostMouse(point.first, point.second, 1); });
    input.Then([point = points.back()] { HostMouse(point.first, point.second, 0); });
  }
  void Key(uint8_t code, uint8_t scan_code = 0) { input.Key(code, scan_code); }
  // Catches the screen and the table once everything before it was handled.
  void Catch(WindowMoment& moment) {
    input.Then([&moment] { moment = {Screen(), Settings}; });
  }
  // Writes the screen as `name` for a person to look at (see LX_KEEP_PNG).
  void Keep(const std::string& name) {
    input.Then([name] { KeepScreen(name); });
  }

  std::string SavedFile() const { return ReadFile(dir.File("LERNOX.SET")); }

  TempDir dir;
  FakeBackend backend;
  InputTimeline input{backend, 40};  // past the release 20 ms after a press
};
