// Benchmark of the library passes on a generated library of 32,766 lines: the validation with
// its index against five std::getline reads of the same file, and the reading of the last record
// against one std::getline read, run alternately, as ratios; then the peak memory of the run.
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_pairs.h"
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

// The floor: the file read line by line with std::getline, as any C++ program would.
void GetlineRead(const std::string& host_path) {
  std::ifstream in(host_path, std::ios::binary);
  std::string line;
  std::size_t bytes = 0;
  while (std::getline(in, line)) bytes += line.size();
  if (bytes == 0) std::puts("empty read");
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

  std::printf("library: %d lines, %d records, %ju bytes, alternating runs\n", kMaxLibraryLines,
              kRecords, static_cast<uintmax_t>(std::filesystem::file_size(host_path)));
  PrintPairHeader("case", "floor");
  PrintPair("validation + index / 5 getline reads (<= 1.5)",
            TimePairs(
                kRuns, [&] { ValidateLibrary(dos_path); },
                [&] {
                  for (int i = 0; i < 5; ++i) GetlineRead(host_path);
                }));
  PrintPair("last record / 1 getline read (<= 1.2)",
            TimePairs(
                kRuns,
                [&] {
                  ReadRecord(dos_path, RecordStartLine(last_entry), RecordEndLine(last_entry),
                             RecordBuffer, RecordSourceBuffer, 0, "");
                },
                [&] { GetlineRead(host_path); }));
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak memory (max resident set): %ld KiB\n", usage.ru_maxrss);
  return 0;
}
