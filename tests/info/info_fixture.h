// What the information-screen tests share: the graphics screen with the installation's font
// loaded, a test back end on which input is scheduled step by step, screens taken at chosen
// moments, and pictures kept for a person to look at.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "info/internal/info_internal.h"
#include "platform/internal/host_input.h"
#include "support/fake_backend.h"
#include "support/input_timeline.h"
#include "support/screen_reading.h"
#include "ui/internal/ui_internal.h"

// The screen as it is now, as a screen dump would hold it.
inline Pgm CurrentScreen() {
  Pgm screen;
  screen.width = kScreenWidth;
  screen.height = kScreenHeight;
  screen.pixels.resize(static_cast<std::size_t>(kScreenWidth * kScreenHeight));
  RenderAttributes(screen.pixels.data());
  return screen;
}

class InfoScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetScreenMode(ScreenMode::kGraphics);
    const std::string font = ReadFile(std::string(LX_STAGE_DIR) + "/lernox.fnt").substr(7);
    ResetUiValues();
    ResetInfoValues();
    std::memcpy(FontBuffer.data(), font.data(), std::min(font.size(), sizeof(FontBuffer)));
    FontPointer = FontBufferBytes();
    uint16_t segment_8x14 = 0, offset_8x14 = 0, segment_int43 = 0, offset_int43 = 0;
    InitRomFonts(segment_8x14, offset_8x14, segment_int43, offset_int43);
    // A screen that never lets go is a fault, not a slow test.
    backend.on_poll = [this] {
      if (backend.now_ms > kGiveUp_ms) throw std::runtime_error("the screen did not end");
    };
  }

  // Schedules `action` `after_ms` after the previous step.
  void Then(int64_t after_ms, std::function<void()> action) {
    step_ms_ += after_ms;
    backend.At(step_ms_, std::move(action));
  }
  // The steps are far enough apart for any message of the screens to have gone away.
  static constexpr int64_t kStep_ms = 3000;
  void Key(uint8_t code, uint8_t scan = 0, int64_t after_ms = kStep_ms) {
    Then(after_ms, [code, scan] { HostKey(code, scan); });
  }
  void Type(const std::string& text) {
    for (char c : text) Key(static_cast<uint8_t>(c), 0, 20);
  }
  void Click(int x, int y, uint16_t buttons = 1, int64_t after_ms = kStep_ms) {
    Then(after_ms, [x, y, buttons] { HostMouse(x, y, buttons); });
    Then(20, [x, y] { HostMouse(x, y, 0); });
  }
  // Takes the screen at this step under `name`.
  void Snap(const std::string& name, int64_t after_ms = kStep_ms) {
    Then(after_ms, [this, name] { screens[name] = CurrentScreen(); });
  }
  const Pgm& Screen(const std::string& name) { return screens.at(name); }

  // Keeps the screen at this step as a PNG for a person to look at (see KeepScreen).
  void SnapPicture(const std::string& name, int64_t after_ms = kStep_ms) {
    Then(after_ms, [name] { KeepScreen(name); });
  }

  static constexpr int64_t kGiveUp_ms = 10'000'000;
  FakeBackend backend;
  std::map<std::string, Pgm> screens;

 private:
  int64_t step_ms_ = 0;
};
