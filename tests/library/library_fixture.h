// What the library tests share: a back end for running the library procedures in the test process
// (its clock jumps to the end of every timed wait; every keyboard poll keeps the pixels of the
// message line and answers with Esc, so a message box is seen while it waits and then goes away),
// library files written from lines, and a fixture with a fresh directory and library state.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "library/library.h"
#include "platform/backend.h"
#include "platform/platform.h"
#include "support/test_support.h"
#include "ui/ui.h"

namespace message_watch {

// The message line: the box at (10, 220), 620 x 27, with its shadow.
inline constexpr int kLeft = 10, kTop = 220, kRight = 632, kBottom = 249;

inline int64_t now_ms = 0;
inline int key_waits = 0;
inline std::vector<uint8_t> shown;  // the message line at the last keyboard poll
inline std::vector<int> tones_hz;

inline std::vector<uint8_t> MessageLine() {
  std::vector<uint8_t> pixels;
  for (int y = kTop; y <= kBottom; ++y)
    for (int x = kLeft; x <= kRight; ++x)
      pixels.push_back(static_cast<uint8_t>(PixelAttribute(x, y)));
  return pixels;
}

inline int64_t NowMs() {
  return now_ms;
}
inline int64_t StartLocalSeconds() {
  return 0;
}
inline void Poll(PollKind kind, int64_t deadline_ms) {
  ++now_ms;
  if (deadline_ms != INT64_MAX && deadline_ms > now_ms) now_ms = deadline_ms;
  if (kind == PollKind::kKeyboard) {
    ++key_waits;
    shown = MessageLine();
    HostKey(27);
  }
}
inline void Sound(int64_t /*start_ms*/, double freq_hz, double /*duration_ms*/) {
  if (freq_hz != 0) tones_hz.push_back(static_cast<int>(freq_hz));
}
inline void Nothing() {}

// Puts the back end in place on a cleared graphics screen with nothing seen yet.
inline void Install() {
  g_backend = Backend{NowMs, StartLocalSeconds, Poll, Sound, Nothing, Nothing};
  SetScreenMode(ScreenMode::kGraphics);
  SpeakerReset();
  key_waits = 0;
  shown.clear();
  tones_hz.clear();
}

// What the message line looks like while an error message with this text waits.
inline std::vector<uint8_t> ErrorMessageLook(std::string_view text, int dx) {
  std::vector<uint8_t> saved_shown = shown;
  int saved_waits = key_waits;
  std::vector<int> saved_tones = tones_hz;
  ShowMessage(text, "", "", 1, 4, 10, 220, 620, 27, 0, dx, 4, 15);
  std::vector<uint8_t> look = shown;
  shown = saved_shown;
  key_waits = saved_waits;
  tones_hz = saved_tones;
  return look;
}

}  // namespace message_watch

// The lines joined with CR LF, each line ended.
inline std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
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
    message_watch::Install();
    LibraryLocation = FileLocation{};
    LibraryStatus = kNoLibrary;
    RecordCount = 0;
    GlobalQuestion.clear();
    MultiLineFlag = 0;
    CreateEmptyRecordIndex();
    for (std::string& slot : RecordBuffer) slot.clear();
    RecordIndexStorageLimit_bytes = INT64_MAX;
  }
  void TearDown() override { RecordIndexStorageLimit_bytes = INT64_MAX; }

  // The DOS path of a file in the test's directory (drive C: is the host's root).
  std::string DosPath(const std::string& name) const { return "C:" + dir.File(name); }
  // Writes the library LIB.BIB and returns its DOS path.
  std::string WriteLibrary(const std::string& bytes) const {
    WriteFile(dir.File("LIB.BIB"), bytes);
    return DosPath("LIB.BIB");
  }

  TempDir dir;
};
