// Benchmark of drawing into the planes: a full redraw of the main menu, the statistics chart, a
// filled screen, and saving and restoring a message-box-sized rectangle, each against one memcpy
// of a 640x480 frame of 32-bit pixels (what presenting a frame copies at least once), alternating
// runs.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench_pairs.h"
#include "control/control.h"
#include "info/info.h"
#include "platform/platform.h"
#include "support/fake_backend.h"
#include "ui/ui.h"

namespace {

constexpr int kRuns = 51;
constexpr int kRepeats = 20;  // per timed run, so that a run lasts long enough to time

std::vector<uint32_t> g_frame(kScreenWidth* kScreenHeight, 0x00112233);
std::vector<uint32_t> g_copy(kScreenWidth* kScreenHeight);

void FrameCopies() {
  for (int i = 0; i < kRepeats; ++i) {
    g_frame[static_cast<size_t>(i)] = static_cast<uint32_t>(i);
    std::memcpy(g_copy.data(), g_frame.data(), g_frame.size() * sizeof(uint32_t));
  }
  if (g_copy[3] == 12345) std::puts("");
}

void MenuRedraws() {
  for (int i = 0; i < kRepeats; ++i) {
    FillRectangle(0, 0, 639, 479, 0);
    DrawMainMenu("C", "\\LERNOX\\BIB", "VOKABEL.BIB", 1234);
  }
}

// The learning screen clears the chart's area, then the chart draws its frames, texts and three
// bars of different heights, filled; the key that ends its wait is already there.
void StatisticsCharts() {
  for (int i = 0; i < kRepeats; ++i) {
    FillRectangle(0, 59, 639, 479, 0);
    ShowStatistics(10, 7, 3 + i % 2);
  }
}

}  // namespace

int main() {
  FakeBackend backend;
  backend.answer_keys_with_esc = true;
  SetScreenMode(ScreenMode::kGraphics);
  FontPointer = ConsoleFont8x16();
  PrintPairHeader("drawing", "frame memcpy");
  PrintPair("main menu redraw / memcpy (<= 10)", TimePairs(kRuns, MenuRedraws, FrameCopies));
  PrintPair("statistics chart / memcpy (<= 10)", TimePairs(kRuns, StatisticsCharts, FrameCopies));
  PrintPair("fill 640x480 / memcpy", TimePairs(
                                         kRuns,
                                         [] {
                                           for (int i = 0; i < kRepeats; ++i)
                                             FillRectangle(0, 0, 639, 479, i % 16);
                                         },
                                         FrameCopies));
  PrintPair("save + restore 401x301 / memcpy",
            TimePairs(
                kRuns,
                [] {
                  for (int i = 0; i < kRepeats; ++i)
                    RestoreRectangle(SaveRectangle(117, 93, 517, 393));
                },
                FrameCopies));
  return 0;
}
