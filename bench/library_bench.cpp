// Benchmark of the library passes on a generated library of 32,766 lines in each of the three
// encodings: the validation with its index (one pass, and the encoding's detection) and the
// reading of the last record, each against one std::getline read of the same file, run
// alternately, as ratios, after the time of that read by itself; then the peak memory of the run.
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_library.h"
#include "bench_pairs.h"
#include "library/library.h"
#include "platform/internal/dos_host.h"
#include "platform/platform.h"
#include "support/fake_backend.h"
#include "support/temp_dir.h"

namespace {

constexpr int kRuns = 15;

}  // namespace

int main() {
  FakeBackend backend;
  backend.answer_keys_with_esc = true;
  TempDir dir("lxbench-library");
  MapDriveD(dir.path);
  PrintPairHeader("case", "floor");
  for (BenchEncoding encoding : kBenchEncodings) {
    const std::string host_path = dir.File("GROSS.BIB");
    const std::string dos_path = "D:\\GROSS.BIB";
    WriteBenchLibrary(host_path, encoding);
    ValidateLibrary(dos_path);
    if (LibraryStatus != kLibraryValid || RecordCount != kBenchRecords) {
      std::printf("the generated library did not validate (status %d, %d records)\n", LibraryStatus,
                  RecordCount);
      return 1;
    }
    const std::string last_entry = RecordIndex[kBenchRecords];
    std::printf("%s library: %d lines, %d records, %ju bytes, alternating runs\n",
                BenchEncodingName(encoding), kMaxLibraryLines, kBenchRecords,
                static_cast<uintmax_t>(std::filesystem::file_size(host_path)));
    PrintFloorAlone("  one getline read alone",
                    FloorAloneMs(kRuns, [&] { GetlinePass(host_path); }));
    // A library is validated when it was chosen: its encoding is not known yet.
    PrintPair("validation + index / 1 getline read (<= 5)", TimePairs(
                                                                kRuns,
                                                                [&] {
                                                                  DosForgetTextForms();
                                                                  ValidateLibrary(dos_path);
                                                                },
                                                                [&] { GetlinePass(host_path); }));
    PrintPair("last record / 1 getline read (<= 1.2)",
              TimePairs(
                  kRuns,
                  [&] {
                    ReadRecord(dos_path, RecordStartLine(last_entry), RecordEndLine(last_entry),
                               RecordBuffer, RecordSourceBuffer);
                  },
                  [&] { GetlinePass(host_path); }));
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak memory (max resident set): %ld KiB\n", usage.ru_maxrss);
  return 0;
}
