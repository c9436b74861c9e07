// Benchmark of opening the text viewer on the largest library (32,766 lines, as EINSEHEN shows
// it): loading the line table and drawing the first page, left at once, against two plain
// std::getline passes over the same file (the viewer counts the lines, then reads them), and
// against two passes of the DOS line reads the viewer is built on, run by run in alternation.
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_pairs.h"
#include "info/info.h"
#include "library/library.h"
#include "platform/platform.h"
#include "support/fake_backend.h"
#include "support/temp_dir.h"
#include "ui/ui.h"

namespace {

constexpr int kRuns = 15;

void WriteLibrary(const std::string& host_path) {
  std::ofstream out(host_path, std::ios::binary | std::ios::trunc);
  out << "Vokabeln Englisch - Deutsch, gemischte Wortarten\r\n";
  for (int record = 1; record <= (kMaxLibraryLines - 1) / 5; ++record)
    out << "(\r\n  Wie heisst das Wort Nummer " << record << " auf Englisch?\r\n#\r\nword number "
        << record << "\r\n)\r\n";
}

void TwoGetlinePasses(const std::string& host_path) {
  std::size_t bytes = 0;
  for (int pass = 0; pass < 2; ++pass) {
    std::ifstream in(host_path, std::ios::binary);
    for (std::string line; std::getline(in, line);) bytes += line.size();
  }
  if (bytes == 0) std::puts("empty read");
}

void TwoDosPasses(const std::string& dos_path) {
  std::size_t bytes = 0;
  for (int pass = 0; pass < 2; ++pass) {
    int handle = DosOpen(dos_path, DosOpenMode::kInput);
    while (!DosEof(handle)) bytes += DosReadLine(handle).size();
    DosClose(handle);
  }
  if (bytes == 0) std::puts("empty read");
}

std::string DosPathOf(const std::string& host_path) {
  std::string dos = "C:" + host_path;
  for (char& c : dos)
    if (c == '/') c = '\\';
  return dos;
}

}  // namespace

int main() {
  FakeBackend backend;
  // Every key read gives Esc: the viewer leaves on its first pass, after its first page.
  backend.answer_keys_with_esc = true;
  SetScreenMode(ScreenMode::kGraphics);
  FontPointer = FontBufferBytes();
  TempDir dir("lxbench-viewer");
  const std::string library = dir.File("GROSS.BIB");
  WriteLibrary(library);
  const std::string dos_path = DosPathOf(library);

  TextViewer(dos_path, "SEHEN");
  if (!backend.TonesHz().empty()) {
    std::puts("the library did not fit the viewer's text memory");
    return 1;
  }
  PrintPairHeader("TextViewer", "2x getline");
  const PairTiming timing = TimePairs(
      kRuns, [&] { TextViewer(dos_path, "SEHEN"); }, [&] { TwoGetlinePasses(library); });
  char label[64];
  std::snprintf(label, sizeof label, "%d lines, %ju bytes", kMaxLibraryLines,
                static_cast<uintmax_t>(std::filesystem::file_size(library)));
  PrintPair(label, timing);
  PrintPairHeader("TextViewer", "2x DOS read");
  PrintPair(label,
            TimePairs(
                kRuns, [&] { TextViewer(dos_path, "SEHEN"); }, [&] { TwoDosPasses(dos_path); }));
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak memory (max resident set): %ld KiB\n", usage.ru_maxrss);
  return 0;
}
