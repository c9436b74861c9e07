// Benchmark of the learning loop on the largest library (32,766 lines) in each of the three
// encodings: the time from the Enter that confirms an answer to the next question on the screen,
// learned from the last record backwards (every next question is read from the file's start),
// each against one plain getline read of the whole file taken beside it, the order swapped from
// pair to pair; and the error library of a round in which every record stayed open.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_learning.h"
#include "bench_library.h"
#include "learning/internal/learning_internal.h"
#include "platform/internal/host_input.h"
#include "platform/platform.h"
#include "settings/settings.h"
#include "support/fake_backend.h"
#include "support/temp_dir.h"
#include "ui/ui.h"

namespace {

constexpr int kAnswers = 15;

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double GetlineMs(const std::string& host_path) {
  const auto start = Clock::now();
  GetlinePass(host_path);
  return MsSince(start);
}

double MedianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main() {
  FakeBackend backend;
  TempDir dir("lxbench-learning");
  MapDriveD(dir.path);
  const std::string host_path = dir.File("GROSS.BIB");
  PrepareQuietLearning();
  LibraryLocation.full_path = "D:\\GROSS.BIB";
  std::printf(
      "Enter to the next question, from the last record backwards, against one getline "
      "read (<= 1.2)\n");
  std::printf("%-16s %10s %10s   %7s %7s %7s\n", "", "Enter", "getline", "min", "median", "max");
  for (BenchEncoding encoding : kBenchEncodings) {
    WriteBenchLibrary(host_path, encoding);
    Settings[kQuestionMode] = "2";
    ValidateLibrary(LibraryLocation.full_path);
    if (LibraryStatus != kLibraryValid || RecordCount != kBenchRecords) {
      std::printf("the generated library did not validate (status %d)\n", LibraryStatus);
      return 1;
    }
    // Enter once a question is on the screen; the clock stops when the next one is. The floor's
    // read comes before the Enter in every other pair, after the question in the others.
    std::vector<double> enter_ms, floor_ms, ratios;
    Clock::time_point entered{};
    int asked_position = 0;
    backend.on_poll = [&] {
      if (QuestionShown != 1) return;
      if (asked_position != 0 && QuestionPosition != asked_position) {
        enter_ms.push_back(MsSince(entered));
        if (enter_ms.size() % 2 == 1) floor_ms.push_back(GetlineMs(host_path));
        ratios.push_back(enter_ms.back() / floor_ms.back());
        asked_position = 0;
      }
      if (static_cast<int>(enter_ms.size()) == kAnswers) {
        LeaveLearning = 1;
        return;
      }
      if (asked_position == 0) {
        if (enter_ms.size() % 2 == 1) floor_ms.push_back(GetlineMs(host_path));
        asked_position = QuestionPosition;
        entered = Clock::now();
        HostKey(13);
      }
    };
    LearnLibrary();
    backend.on_poll = nullptr;
    std::printf("%-16s %7.3f ms %7.3f ms   %6.2fx %6.2fx %6.2fx\n", BenchEncodingName(encoding),
                MedianOf(enter_ms), MedianOf(floor_ms),
                *std::min_element(ratios.begin(), ratios.end()), MedianOf(ratios),
                *std::max_element(ratios.begin(), ratios.end()));
  }

  // Every record left open: each one is read from the file's start and appended.
  Settings[kQuestionMode] = "1";
  ResetRound();
  const auto start = Clock::now();
  WriteErrorLibrary("D:\\FEHLER.BIB");
  const double write_ms = MsSince(start);
  std::vector<double> getline_ms;
  for (int run = 0; run < 5; ++run) getline_ms.push_back(GetlineMs(host_path));
  std::printf("WriteErrorLibrary with all %d records (UTF-8): %8.1f ms = %.1f getline reads\n",
              kBenchRecords, write_ms, write_ms / MedianOf(getline_ms));
  return 0;
}
