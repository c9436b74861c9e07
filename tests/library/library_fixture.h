// What the library tests share: the test back end answering every key read with Esc while the
// message line is kept at each keyboard poll (so a message box is seen while it waits and then goes
// away), library files written from lines, and a fixture with a fresh directory and library state.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "library/internal/library_internal.h"
#include "platform/cp437.h"
#include "platform/platform.h"
#include "settings/internal/settings_internal.h"
#include "support/fake_backend.h"
#include "support/test_support.h"
#include "ui/internal/ui_internal.h"

namespace message_watch {

// The message line: the box at (10, 220), 620 x 27, with its shadow.
inline constexpr int kLeft = 10, kTop = 220, kRight = 632, kBottom = 249;

inline std::vector<uint8_t> shown;  // the message line at the last keyboard poll

inline std::vector<uint8_t> MessageLine() {
  std::vector<uint8_t> pixels;
  for (int y = kTop; y <= kBottom; ++y)
    for (int x = kLeft; x <= kRight; ++x)
      pixels.push_back(static_cast<uint8_t>(PixelAttribute(x, y)));
  return pixels;
}

// Has `backend` answer every key read with Esc and keep the message line at each one in `seen`.
inline void Watch(FakeBackend& backend, std::vector<uint8_t>& seen) {
  backend.answer_keys_with_esc = true;
  backend.on_poll = [&backend, &seen] {
    if (backend.last_poll_kind == PollKind::kKeyboard) seen = MessageLine();
  };
}

// What the message line looks like while an error message with this text waits; shown under a
// back end of its own, so that the test's polls, tones and `shown` stay as they were.
inline std::vector<uint8_t> ErrorMessageLook(std::string_view text, int dx) {
  FakeBackend own_backend;
  std::vector<uint8_t> look;
  Watch(own_backend, look);
  ShowMessage({.lines = {text}, .tone = true, .wait = 4, .dx = dx});
  return look;
}

}  // namespace message_watch

// The text forms a library may have, each with lines that code page 437 can and cannot show, for
// the copies that must keep them: a global question, a question and an answer line.
struct LibraryTextForm {
  const char* name;
  std::string start, end;  // byte order mark, line end
  std::string global, question, answer;

  // The lines as a file of this form.
  std::string File(const std::vector<std::string>& lines) const {
    std::string text = start;
    for (const std::string& line : lines) text += line + end;
    return text;
  }
};

inline std::vector<LibraryTextForm> LibraryTextForms() {
  return {
      {"UTF-8 with a mark and CR LF", "\xEF\xBB\xBF", "\r\n", "  Preise in € ", "„Haus“ – œuvre… 🏠",
       "house – 5 €"},
      {"UTF-8 with LF", "", "\n", "  Preise in € ", "„Haus“ – œuvre… 🏠", "house – 5 €"},
      {"code page 437 with CR LF", "", "\r\n", std::string("  Preise für Bären "_cp),
       std::string("«Häuser» ½"_cp), std::string("5 £"_cp)},
  };
}

// `count` copies of `line`.
inline std::vector<std::string> Copies(int count, const std::string& line) {
  return std::vector<std::string>(static_cast<std::size_t>(count), line);
}

// Concatenation of line lists.
inline std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    message_watch::shown.clear();
    message_watch::Watch(backend, message_watch::shown);
    SetScreenMode(ScreenMode::kGraphics);
    ResetAll();
  }
  void TearDown() override { ResetAll(); }
  // The values of the toolkit, the settings and the library as at program start.
  static void ResetAll() {
    ResetUiValues();
    ResetSettingsValues();
    ResetLibraryValues();
  }

  // The DOS path of a file in the test's directory (drive C: is the host's root).
  std::string DosPath(const std::string& name) const { return "C:" + dir.File(name); }
  // Writes the library LIB.BIB and returns its DOS path.
  std::string WriteLibrary(const std::string& bytes) const {
    WriteFile(dir.File("LIB.BIB"), bytes);
    return DosPath("LIB.BIB");
  }

  FakeBackend backend;
  TempDir dir;
};
