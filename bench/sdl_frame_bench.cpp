// Measurements of the window back end that bench/sdl_bench.sh runs: launch to the first presented
// frame, the cost of presenting one frame, converting the planes, two waiting screens, and a
// timed wait into which a click arrives.
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/internal/backend.h"
#include "platform/platform.h"

namespace {

double CpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double WallMs() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void DrawPicture(int colour) {
  FillRectangle(0, 0, 639, 479, colour);
  for (int i = 0; i < 16; ++i) FillRectangle(i * 40, 400, i * 40 + 39, 479, (i + colour) % 16);
  DrawCircle(320, 200, 150, 15);
}

// Launch (LX_BENCH_LAUNCH_NS, the wall clock in ns when the script started the process) to the
// end of the first poll, which presents the first frame.
void FirstFrame() {
  SetScreenMode(ScreenMode::kGraphics);
  DrawPicture(1);
  MouseDriverShow();
  uint16_t buttons = 0, x = 0, y = 0;
  MouseDriverStatus(buttons, x, y);
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const char* launch = std::getenv("LX_BENCH_LAUNCH_NS");
  double launch_ns = launch != nullptr ? std::strtod(launch, nullptr) : 0;
  double now_ns = static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
  std::printf("first frame %.1f ms after launch\n", (now_ns - launch_ns) / 1e6);
}

// Every iteration changes the whole picture, lets a display refresh pass, and times the two polls
// of a loop that presents it: the first sees the drawing, the second (a wait that is already
// over) finds it finished.
void PresentFrames(int frames) {
  SetScreenMode(ScreenMode::kGraphics);
  MouseDriverShow();
  double wall_total = 0, cpu_total = 0;
  for (int i = 0; i < frames; ++i) {
    DrawPicture(i % 15 + 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    double wall = WallMs(), cpu = CpuMs();
    uint16_t buttons = 0, x = 0, y = 0;
    MouseDriverStatus(buttons, x, y);
    PlatformPoll(PollKind::kTimedWait, g_backend.now_ms());
    wall_total += WallMs() - wall;
    cpu_total += CpuMs() - cpu;
  }
  std::printf("present one 640x480 frame: %.3f ms wall, %.3f ms CPU (mean of %d)\n",
              wall_total / frames, cpu_total / frames, frames);
}

// The conversion a frame needs: the planes to attributes, then through the palette.
void Convert(int frames) {
  SetScreenMode(ScreenMode::kGraphics);
  DrawPicture(3);
  std::vector<uint8_t> attributes(kScreenWidth * kScreenHeight);
  std::vector<uint32_t> pixels(kScreenWidth * kScreenHeight);
  double start = WallMs();
  for (int i = 0; i < frames; ++i) {
    RenderAttributes(attributes.data());
    uint32_t colours[16];
    for (int a = 0; a < 16; ++a) colours[a] = 0xFF000000u | PaletteRgb(a);
    for (size_t p = 0; p < pixels.size(); ++p) pixels[p] = colours[attributes[p] & 15];
  }
  std::printf("convert planes through the palette: %.3f ms per frame (checksum %u)\n",
              (WallMs() - start) / frames, pixels[1000] + pixels[200000]);
}

// A screen waiting for input: the polling loop every screen runs, or a wait for a key.
[[noreturn]] void Idle(bool timed_wait) {
  SetScreenMode(ScreenMode::kGraphics);
  DrawPicture(1);
  MouseDriverShow();
  for (;;) {
    if (timed_wait) {
      WaitSecondsOrKey(0);
    } else {
      uint16_t buttons = 0, x = 0, y = 0;
      MouseDriverStatus(buttons, x, y);
    }
    if (!KeyboardPoll().empty()) PlatformExit(0);
  }
}

void PushButton(bool down) {
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.button.x = event.button.y = 100;
  SDL_PushEvent(&event);
}

// The CPU of a one-second wait for a key (the pause after a library's choice) into which a press
// and its release arrive in one batch, against the same wait without them, run after run
// alternately; then the floor by itself.
void HeldWait(int runs) {
  SetScreenMode(ScreenMode::kGraphics);
  DrawPicture(2);
  MouseDriverShow();
  auto wait_cpu_ms = [](bool click) {
    uint16_t buttons = 0, x = 0, y = 0;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = click ? 50 : 60;
    SDL_PushEvent(&motion);
    MouseDriverStatus(buttons, x, y);  // the program has seen every change before
    if (click) {
      PushButton(true);
      PushButton(false);
    }
    double cpu = CpuMs();
    WaitSecondsOrKey(1);
    return CpuMs() - cpu;
  };
  std::vector<double> with_click, without;
  for (int run = 0; run < runs; ++run) {
    if (run % 2 == 0) {
      with_click.push_back(wait_cpu_ms(true));
      without.push_back(wait_cpu_ms(false));
    } else {
      without.push_back(wait_cpu_ms(false));
      with_click.push_back(wait_cpu_ms(true));
    }
  }
  std::vector<double> alone;
  for (int run = 0; run < runs; ++run) alone.push_back(wait_cpu_ms(false));
  auto print = [](const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-40s CPU ms min %.3f median %.3f max %.3f\n", what, ms.front(), ms[ms.size() / 2],
                ms.back());
  };
  print("1 s wait, a click held back in it", with_click);
  print("1 s wait, no click (the floor)", without);
  print("1 s wait, no click, by itself", alone);
}

}  // namespace

int main(int argc, char** argv) {
  std::string_view mode = argc > 1 ? argv[1] : "";
  PlatformStart();
  if (mode == "first-frame") {
    FirstFrame();
  } else if (mode == "present") {
    PresentFrames(200);
  } else if (mode == "convert") {
    Convert(500);
  } else if (mode == "idle-poll") {
    Idle(false);
  } else if (mode == "idle-wait") {
    Idle(true);
  } else if (mode == "held-wait") {
    HeldWait(argc > 2 ? std::atoi(argv[2]) : 7);
  } else {
    std::fprintf(stderr,
                 "usage: sdl_frame_bench first-frame|present|convert|idle-poll|idle-wait|held-wait "
                 "[RUNS]\n");
    PlatformExit(2);
  }
  PlatformExit(0);
}
