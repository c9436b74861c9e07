// Benchmark of the library passes on a generated library of 32,766 lines: the validation with
// its index against five plain line-by-line reads of the same file, and the reading of the last
// record against one plain read, as ratios; then the peak memory of the run.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "library/library.h"
#include "platform/platform.h"
#include "support/fake_backend.h"
#include "support/temp_dir.h"

namespace {

constexpr int kRecords = (kMaxLibraryLines - 1) / 5;  // 6,553 records of five lines and line 1
constexpr int kRuns = 15;

// A vocabulary-like library: line 1, then records of one question and one answer line.
void WriteLibrary(const std::string& host_path) {
  std::ofstream out(host_path, std::ios::binary | std::ios::trunc);
  out << "Vokabeln Englisch - Deutsch, gemischte Wortarten\r\n";
  for (int record = 1; record <= kRecords; ++record) {
    out << "(\r\n"
        << "  Wie heisst das Wort Nummer " << record << " auf Englisch?\r\n"
        << "#\r\n"
        << "word number " << record << "\r\n"
        << ")\r\n";
  }
}

void PlainRead(const std::string& dos_path) {
  int handle = DosOpen(dos_path, DosOpenMode::kInput);
  std::size_t bytes = 0;
  while (!DosEof(handle)) bytes += DosReadLine(handle).size();
  DosClose(handle);
  if (bytes == 0) std::puts("empty read");
}

// The fastest of kRuns runs, in milliseconds.
double BestMs(const std::function<void()>& work) {
  double best = 1e300;
  for (int run = 0; run < kRuns; ++run) {
    auto start = std::chrono::steady_clock::now();
    work();
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

}  // namespace

int main() {
  FakeBackend backend;
  backend.answer_keys_with_esc = true;
  TempDir dir("lxbench-library");
  std::string host_path = dir.File("GROSS.BIB");
  std::string dos_path = "C:" + host_path;
  WriteLibrary(host_path);

  ValidateLibrary(dos_path);
  if (LibraryStatus != kLibraryValid || RecordCount != kRecords) {
    std::printf("the generated library did not validate (status %d, %d records)\n", LibraryStatus,
                RecordCount);
    return 1;
  }
  const std::string last_entry = RecordIndex[kRecords];

  double five_reads_ms = BestMs([&] {
    for (int i = 0; i < 5; ++i) PlainRead(dos_path);
  });
  double validate_ms = BestMs([&] { ValidateLibrary(dos_path); });
  double one_read_ms = BestMs([&] { PlainRead(dos_path); });
  double record_ms = BestMs([&] {
    ReadRecord(dos_path, RecordStartLine(last_entry), RecordEndLine(last_entry), RecordBuffer, 0,
               "");
  });

  std::printf("library: %d lines, %d records, %ju bytes\n", kMaxLibraryLines, kRecords,
              static_cast<uintmax_t>(std::filesystem::file_size(host_path)));
  std::printf(
      "ValidateLibrary + BuildRecordIndex: %8.3f ms; five plain reads: %8.3f ms; "
      "ratio %.2f (goal <= 1.5)\n",
      validate_ms, five_reads_ms, validate_ms / five_reads_ms);
  std::printf(
      "ReadRecord of the last record:      %8.3f ms; one plain read:    %8.3f ms; "
      "ratio %.2f (goal <= 1.2)\n",
      record_ms, one_read_ms, record_ms / one_read_ms);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak memory (max resident set): %ld KiB\n", usage.ru_maxrss);
  return 0;
}
