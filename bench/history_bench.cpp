// Benchmark of the learning history. What the append costs: Enter to the next question with the
// history kept against the same with LX_VERLAUF=0, answer by answer alternately, on a small
// library (where Enter costs least, so the append weighs most) and on the largest one. And what
// the report costs: `lernox verlauf` on a history of 1,000,000 lines against Python's csv module
// reading the same file, alternately.
// Usage: history_bench [LINES]
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench_learning.h"
#include "bench_library.h"
#include "bench_pairs.h"
#include "history/history.h"
#include "learning/internal/learning_internal.h"
#include "platform/internal/host_input.h"
#include "platform/internal/host_settings.h"
#include "platform/platform.h"
#include "settings/settings.h"
#include "support/fake_backend.h"
#include "support/temp_dir.h"
#include "ui/ui.h"

namespace {

constexpr int kAnswers = 401;
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void KeepHistory(bool keep) {
  setenv("LX_VERLAUF", keep ? "1" : "0", 1);
  ReadHostSettings();
}

// Enter to the next question, answer by answer with the history on and off by turns; prints
// the medians and the pairwise ratios.
void EnterPairs(FakeBackend& backend, const char* label) {
  std::vector<double> on_ms, off_ms;
  Clock::time_point entered{};
  int asked_position = 0, answers = 0;
  backend.on_poll = [&] {
    if (QuestionShown != 1) return;
    if (asked_position != 0 && QuestionPosition != asked_position) {
      // The first answer warms up; then on and off by turns.
      if (answers > 1) (answers % 2 == 0 ? on_ms : off_ms).push_back(MsSince(entered));
      asked_position = 0;
    }
    if (answers == kAnswers) {
      LeaveLearning = 1;
      return;
    }
    if (asked_position == 0) {
      ++answers;
      KeepHistory(answers % 2 == 0);
      asked_position = QuestionPosition;
      entered = Clock::now();
      HostKey(13);
    }
  };
  LearnLibrary();
  backend.on_poll = nullptr;
  std::vector<double> ratios;
  for (std::size_t i = 0; i < std::min(on_ms.size(), off_ms.size()); ++i)
    ratios.push_back(on_ms[i] / off_ms[i]);
  std::printf("%-34s %9.4f ms %9.4f ms   %6.3fx %6.3fx %6.3fx\n", label, Median(on_ms),
              Median(off_ms), *std::min_element(ratios.begin(), ratios.end()), Median(ratios),
              *std::max_element(ratios.begin(), ratios.end()));
}

void WriteSmallLibrary(const std::string& host_path) {
  std::ofstream out(host_path, std::ios::binary | std::ios::trunc);
  out << "Vokabeln\r\n";
  for (int record = 1; record <= 200; ++record)
    out << "(\r\nWort " << record << "\r\n#\r\nword " << record << "\r\n)\r\n";
}

// A year of learning five libraries of 200 records: `lines` lines.
void WriteHistory(const std::string& path, int64_t lines) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << kHistoryHeader << '\n';
  HistoryLine line;
  line.mode = "3";
  for (int64_t n = 0; n < lines; ++n) {
    const int library = static_cast<int>(n / 7 % 5);
    line.library = "C:\\LERNOX\\BIB\\VOKABELN" + std::to_string(library) + ".BIB";
    line.host_path =
        "/home/anna/.local/share/lernox/BIB/VOKABELN" + std::to_string(library) + ".BIB";
    const int64_t day = n * 365 / lines;
    const int64_t second = n % 40000;
    char time[40];
    std::snprintf(time, sizeof time, "2026-%02lld-%02lldT%02lld:%02lld:%02lld+01:00",
                  static_cast<long long>(day / 31 % 12 + 1), static_cast<long long>(day % 28 + 1),
                  static_cast<long long>(8 + second / 3600),
                  static_cast<long long>(second / 60 % 60), static_cast<long long>(second % 60));
    line.time = time;
    line.kind = n % 50 == 0    ? HistoryKind::kStart
                : n % 50 == 49 ? HistoryKind::kEnd
                               : HistoryKind::kAnswer;
    line.record = static_cast<int>(n * 7919 % 200 + 1);
    line.record_count = 200;
    line.question = "Wie heißt das Wörtchen Nummer " + std::to_string(line.record) + ", bitte?";
    line.right = n % 3 != 0;
    line.answer = line.right ? "word " + std::to_string(line.record) : "wort \"falsch\"";
    line.answer_ms = 1000 + n % 9000;
    out << HistoryCsvLine(line);
  }
}

int Run(const std::string& command) {
  return std::system(command.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const int64_t lines = argc > 1 ? std::atoll(argv[1]) : 1000000;
  FakeBackend backend;
  TempDir dir("lxbench-history");
  MapDriveD(dir.path);
  PrepareQuietLearning();

  std::printf("Enter to the next question, history kept against LX_VERLAUF=0 (<= 1.05)\n");
  std::printf("%-34s %12s %12s   %7s %7s %7s\n", "", "kept", "off", "min", "median", "max");
  WriteSmallLibrary(dir.File("KLEIN.BIB"));
  LibraryLocation.full_path = "D:\\KLEIN.BIB";
  Settings[kQuestionMode] = "3";
  ValidateLibrary(LibraryLocation.full_path);
  EnterPairs(backend, "200 records, random order");
  WriteBenchLibrary(dir.File("GROSS.BIB"), BenchEncoding::kUtf8);
  LibraryLocation.full_path = "D:\\GROSS.BIB";
  Settings[kQuestionMode] = "2";
  ValidateLibrary(LibraryLocation.full_path);
  EnterPairs(backend, "largest library, last to first");
  unsetenv("LX_VERLAUF");

  // The report as a user runs it, against Python's csv module reading the same file.
  const std::string install = dir.File("install");
  Run("mkdir -p '" + install + "'");
  WriteHistory(install + "/VERLAUF.CSV", lines);
  const std::string report = "LERNOX='" + install + "' '" + LX_TOOL +
                             "' verlauf --nicht-oeffnen --html '" + dir.File("bericht.html") +
                             "' >/dev/null";
  const std::string python =
      "python3 -c 'import csv,sys\nfor row in csv.reader(open(sys.argv[1], newline=\"\", "
      "encoding=\"utf-8\")): pass' '" +
      install + "/VERLAUF.CSV'";
  std::printf("\nThe report of %lld lines against Python's csv reading them (<= 1.5)\n",
              static_cast<long long>(lines));
  PrintPairHeader("lernox", "python csv");
  PrintPair("lernox verlauf", TimePairs(
                                  7, [&] { Run(report); }, [&] { Run(python); }));
  return 0;
}
