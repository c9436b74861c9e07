// Benchmark of the learning loop on a generated library of 32,766 lines: the time from the Enter
// that confirms an answer to the next question on the screen, learned from the last record
// backwards (every next question is read from the file's start), against one plain getline read
// of the whole file and one read through the DOS services; and the error library of a round in
// which every record stayed open.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "learning/learning.h"
#include "platform/internal/host_input.h"
#include "platform/platform.h"
#include "settings/settings.h"
#include "support/fake_backend.h"
#include "support/temp_dir.h"
#include "ui/ui.h"

namespace {

constexpr int kRecords = (kMaxLibraryLines - 1) / 6;  // records of six lines after line 1
constexpr int kAnswers = 15;

using Clock = std::chrono::steady_clock;

void WriteLibrary(const std::string& host_path) {
  std::ofstream out(host_path, std::ios::binary | std::ios::trunc);
  out << "Vokabeln Englisch - Deutsch, gemischte Wortarten\r\n";
  for (int record = 1; record <= kRecords; ++record)
    out << "(\r\n  Wie heisst das Wort Nummer " << record << " auf Englisch?\r\n"
        << "  und in der Mehrzahl?\r\n#\r\nword number " << record << "\r\n)\r\n";
}

double GetlineMs(const std::string& host_path) {
  const auto start = Clock::now();
  std::ifstream in(host_path, std::ios::binary);
  std::string line;
  std::size_t bytes = 0;
  while (std::getline(in, line)) bytes += line.size();
  if (bytes == 0) std::puts("empty read");
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The same file read line by line through the DOS services, as every record read does.
double DosReadMs(const std::string& dos_path) {
  const auto start = Clock::now();
  const int handle = DosOpen(dos_path, DosOpenMode::kInput);
  std::size_t bytes = 0;
  while (!DosEof(handle)) bytes += DosReadLine(handle).size();
  DosClose(handle);
  if (bytes == 0) std::puts("empty read");
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  FakeBackend backend;
  TempDir dir("lxbench-learning");
  const std::string host_path = dir.File("GROSS.BIB");
  WriteLibrary(host_path);
  InstallDir = "C:" + dir.path + "/";
  SetScreenMode(ScreenMode::kGraphics);
  FontPointer = FontBufferBytes();  // an empty font: the drawing is done, the glyphs are blank
  for (int entry = 9; entry <= 14; ++entry)
    MenuSwitches[static_cast<size_t>(entry)] = "M" + std::to_string(entry - 8);
  Settings[kQuestionMode] = "2";
  Settings[kShowPictures] = "AUS";
  Settings[kPlayMelodies] = "AUS";
  Settings[kCorrectionTime] = "0";
  Settings[kQuestionTime] = "DAUER";
  LibraryLocation.full_path = "C:" + host_path;
  ValidateLibrary(LibraryLocation.full_path);
  if (LibraryStatus != kLibraryValid || RecordCount != kRecords) {
    std::printf("the generated library did not validate (status %d)\n", LibraryStatus);
    return 1;
  }

  // Enter once a question is on the screen; the clock stops when the next one is.
  std::vector<double> enter_to_question_ms;
  Clock::time_point entered{};
  int asked_position = 0;
  backend.on_poll = [&] {
    if (QuestionShown != 1) return;
    if (asked_position != 0 && QuestionPosition != asked_position) {
      enter_to_question_ms.push_back(
          std::chrono::duration<double, std::milli>(Clock::now() - entered).count());
      asked_position = 0;
    }
    if (static_cast<int>(enter_to_question_ms.size()) == kAnswers) {
      LeaveLearning = 1;
      return;
    }
    if (asked_position == 0) {
      asked_position = QuestionPosition;
      entered = Clock::now();
      HostKey(13);
    }
  };
  LearnLibrary();
  backend.on_poll = nullptr;

  std::vector<double> getline_ms, dos_read_ms;
  for (int run = 0; run < kAnswers; ++run) {
    getline_ms.push_back(GetlineMs(host_path));
    dos_read_ms.push_back(DosReadMs(LibraryLocation.full_path));
  }
  const double learning = Median(enter_to_question_ms);
  const double floor = Median(getline_ms);
  std::printf("library: %d lines, %d records; answers from the last record backwards\n",
              1 + 6 * kRecords, kRecords);
  std::printf(
      "Enter to the next question: %8.3f ms (median of %d); one getline read of the file: "
      "%8.3f ms; ratio %.2f\n",
      learning, kAnswers, floor, learning / floor);
  std::printf("one read of the file through the DOS services: %8.3f ms\n", Median(dos_read_ms));

  // Every record left open: each one is read from the file's start and appended.
  Settings[kQuestionMode] = "1";
  ResetRound();
  const auto start = Clock::now();
  WriteErrorLibrary("C:" + dir.File("FEHLER.BIB"));
  const double write_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  std::printf("WriteErrorLibrary with all %d records: %8.1f ms = %.0f reads of the file\n",
              kRecords, write_ms, write_ms / Median(dos_read_ms));
  return 0;
}
