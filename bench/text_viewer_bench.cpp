// Benchmark of opening the text viewer on the largest library (32,766 lines, as EINSEHEN shows
// it) in each of the three encodings: loading the line table and drawing the first page, left at
// once, against one plain std::getline pass over the same file that keeps its lines (what
// loading a text needs), run by run in alternation, after the time of that pass by itself.
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_library.h"
#include "bench_pairs.h"
#include "info/info.h"
#include "library/library.h"
#include "platform/platform.h"
#include "support/fake_backend.h"
#include "support/temp_dir.h"
#include "ui/ui.h"

namespace {

constexpr int kRuns = 15;

}  // namespace

int main() {
  FakeBackend backend;
  // Every key read gives Esc: the viewer leaves on its first pass, after its first page.
  backend.answer_keys_with_esc = true;
  SetScreenMode(ScreenMode::kGraphics);
  FontPointer = FontBufferBytes();
  TempDir dir("lxbench-viewer");
  const std::string library = dir.File("GROSS.BIB");
  MapDriveD(dir.path);
  const std::string dos_path = "D:\\GROSS.BIB";
  PrintPairHeader("TextViewer", "getline load");
  for (BenchEncoding encoding : kBenchEncodings) {
    WriteBenchLibrary(library, encoding);
    TextViewer(dos_path, "SEHEN");
    if (!backend.TonesHz().empty()) {
      std::puts("the library did not fit the viewer's text memory");
      return 1;
    }
    char label[64];
    std::snprintf(label, sizeof label, "%s, %d lines, %ju bytes (<= 1.5)",
                  BenchEncodingName(encoding), kMaxLibraryLines,
                  static_cast<uintmax_t>(std::filesystem::file_size(library)));
    PrintFloorAlone("  the getline load alone", FloorAloneMs(kRuns, [&] { GetlineLoad(library); }));
    PrintPair(label,
              TimePairs(
                  kRuns, [&] { TextViewer(dos_path, "SEHEN"); }, [&] { GetlineLoad(library); }));
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak memory (max resident set): %ld KiB\n", usage.ru_maxrss);
  return 0;
}
