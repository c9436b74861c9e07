// A small program the tests under a real X server drive: it echoes typed keys in the console font
// and marks left clicks, so that the SDL window and a headless shot of the same input can be
// compared; F1 shows the typed text on the text screen, F2 runs an external program for 2 s on the
// text screen, Esc ends. "tone" sounds 440 Hz and ends. "seconds" waits for input while it watches
// the time of day, printing at each change of the second the steady clock's milliseconds, the count
// and the passes of its loop since the last change, ten times. "held" puts clicks into the window's
// queue as one batch and prints what the program sees of them: the polls of a one-second wait
// while a release is held back, the buttons of four mouse reads after press, release, press,
// release, and whether a key typed behind a held release ends a wait before the release goes.
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/internal/backend.h"
#include "platform/internal/host_input.h"
#include "platform/internal/host_program.h"
#include "platform/platform.h"

namespace {

constexpr int kGlyphWidth = 8, kGlyphHeight = 16;

void DrawGlyph(int x, int y, uint8_t code, int colour) {
  const uint8_t* glyph = ConsoleFont8x16() + code * kGlyphHeight;
  for (int row = 0; row < kGlyphHeight; ++row)
    for (int column = 0; column < kGlyphWidth; ++column)
      if ((glyph[row] & (0x80 >> column)) != 0) DrawPoint(x + column, y + row, colour);
}

void DrawTestPicture() {
  SetScreenMode(ScreenMode::kGraphics);
  // A palette entry of its own shows that frames go through the current palette.
  PaletteSet(1, 65536 * 40 + 256 * 12 + 6);
  FillRectangle(0, 0, 639, 479, 1);
  DrawRectangle(0, 0, 639, 479, 15);
  for (int colour = 0; colour < 16; ++colour)
    FillRectangle(20 + colour * 30, 400, 45 + colour * 30, 460, colour);
  DrawLine(20, 380, 500, 300, 14, 0xF0F0);
  DrawCircle(540, 200, 60, 12);
  MouseDriverShow();
}

[[noreturn]] void EchoKeys() {
  DrawTestPicture();
  std::string typed;
  int cursor_x = 40;
  bool click_latched = false;
  for (;;) {
    uint16_t buttons = 0, x = 0, y = 0;
    MouseDriverStatus(buttons, x, y);
    if (buttons == 1 && !click_latched) FillRectangle(x - 3, y - 3, x + 3, y + 3, 14);
    click_latched = buttons != 0;

    std::string key = KeyboardPoll();
    if (key.empty()) continue;
    if (key == "\x1b") PlatformExit(0);
    if (key[0] == '\0') {
      if (static_cast<uint8_t>(key[1]) == scan::kF1) {
        SetScreenMode(ScreenMode::kText);
        TextSetColours(14, 1);
        TextPrint("Getippt: "_cp, false);
        TextPrint(typed);
      } else if (static_cast<uint8_t>(key[1]) == scan::kF1 + 1) {
        SetScreenMode(ScreenMode::kText);
        TextPrint("Externes Programm läuft"_cp);
        RunHostProgram({{"/bin/sleep", "2"}});
      } else {
        // Other extended keys leave their scan code as a glyph in yellow.
        DrawGlyph(cursor_x, 40, static_cast<uint8_t>(key[1]), 14);
        cursor_x += kGlyphWidth;
      }
      continue;
    }
    typed += key;
    DrawGlyph(cursor_x, 40, static_cast<uint8_t>(key[0]), 15);
    cursor_x += kGlyphWidth;
  }
}

// The loop of a screen that shows the seconds passing while it waits for a click or a key. A poll
// that sleeps until the next change needs one pass of the loop for each.
[[noreturn]] void WatchSeconds() {
  int32_t shown = ClockSecondsSinceMidnight();
  int passes = 0;
  for (int changes = 0; changes <= 10;) {
    uint16_t buttons = 0, x = 0, y = 0;
    MouseDriverStatus(buttons, x, y);
    KeyboardPoll();
    ++passes;
    int32_t now = ClockSecondsSinceMidnight();
    if (now == shown) continue;
    auto since_epoch = std::chrono::steady_clock::now().time_since_epoch();
    std::printf("%lld %d %d\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count()),
                static_cast<int>(now), passes);
    std::fflush(stdout);
    shown = now;
    passes = 0;
    ++changes;
  }
  PlatformExit(0);
}

int g_polls = 0;
void (*g_real_poll)(PollKind, int64_t) = nullptr;
void CountingPoll(PollKind kind, int64_t deadline_ms) {
  ++g_polls;
  g_real_poll(kind, deadline_ms);
}

void PushButton(bool down) {
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = 1;
  event.button.x = 100;
  event.button.y = 100;
  SDL_PushEvent(&event);
}

// Moves the pointer and reads the mouse, which returns at once: the buttons changed before have
// then been read.
void MoveAndReadMouse(int x) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = 100;
  SDL_PushEvent(&event);
  uint16_t buttons = 0, mouse_x = 0, mouse_y = 0;
  MouseDriverStatus(buttons, mouse_x, mouse_y);
}

// The program's reads here never see a click in the window: everything they see was put there.
[[noreturn]] void HeldClicks() {
  DrawTestPicture();
  WaitMs(200);  // the window's own first events go by
  MoveAndReadMouse(90);

  // A press and its release in one batch while the program waits without reading the mouse.
  g_real_poll = g_backend.poll;
  g_backend.poll = CountingPoll;
  PushButton(true);
  PushButton(false);
  WaitMs(1000);
  std::printf("polls %d\n", g_polls);
  g_backend.poll = g_real_poll;

  // Two clicks in one batch: each change of the buttons waits for a read of the mouse.
  MoveAndReadMouse(91);
  uint16_t buttons = 0, x = 0, y = 0;
  PushButton(true);
  PushButton(false);
  PushButton(true);
  PushButton(false);
  std::printf("buttons");
  for (int read = 0; read < 4; ++read) {
    MouseDriverStatus(buttons, x, y);
    std::printf(" %u", static_cast<unsigned>(buttons));
  }
  std::printf("\n");

  // A key behind a held release: the keyboard's events do not wait for the mouse's.
  MoveAndReadMouse(92);
  PushButton(true);
  PushButton(false);
  SDL_Event key{};
  key.type = SDL_TEXTINPUT;
  std::snprintf(key.text.text, sizeof key.text.text, "k");
  SDL_PushEvent(&key);
  WaitMs(10);  // the press goes in, the release is held
  WaitSecondsOrKey(30);
  std::printf("key %d buttons %u\n", KeyboardHasKey() ? 1 : 0,
              static_cast<unsigned>(HostMouseButtons()));
  std::fflush(stdout);
  PlatformExit(0);
}

}  // namespace

int main(int argc, char** argv) {
  PlatformStart();
  if (argc > 1 && std::string_view(argv[1]) == "tone") {
    SpeakerTone(440, 10);
    PlatformExit(0);
  }
  if (argc > 1 && std::string_view(argv[1]) == "seconds") WatchSeconds();
  if (argc > 1 && std::string_view(argv[1]) == "held") HeldClicks();
  EchoKeys();
}
