// Fuzz target: any bytes as the learning history (and as the run log) through the history's
// reader and the report. Every line the reader takes is written again and must read back the
// same; the file read through the DOS services must give what its bytes give; the report must
// be made whatever the lines hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "history/history.h"
#include "history/history_report.h"
#include "memory_drive.h"
#include "support/fake_backend.h"

namespace {

bool Same(const HistoryLine& a, const HistoryLine& b) {
  return a.kind == b.kind && a.time == b.time && a.library == b.library &&
         a.host_path == b.host_path && a.record == b.record && a.question == b.question &&
         a.answer == b.answer && a.right == b.right && a.mode == b.mode &&
         a.answer_ms == b.answer_ms && a.record_count == b.record_count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const MemoryDrive drive;  // this run's own, removed at exit
  FakeBackend backend;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> taken;
  const HistoryReadCounts counts = ParseHistory(bytes, [&](const HistoryLine& line) {
    std::string written = HistoryCsvLine(line);
    HistoryLine again;
    written.pop_back();
    if (!ParseHistoryLine(written, again) || !Same(line, again)) abort();
    taken.push_back(std::move(written));
  });
  if (static_cast<std::size_t>(counts.lines) != taken.size()) abort();

  drive.Write("VERLAUF.CSV", bytes);
  std::size_t at = 0;
  HistoryReadCounts file_counts;
  if (!ReadHistoryFile(
          "Z:\\VERLAUF.CSV",
          [&](const HistoryLine& line) {
            std::string written = HistoryCsvLine(line);
            written.pop_back();
            if (at >= taken.size() || written != taken[at++]) abort();
          },
          file_counts) ||
      file_counts.lines != counts.lines || file_counts.skipped != counts.skipped)
    abort();

  ReportChoices choices;
  choices.today = "2027-01-08";
  HistoryReportHtml(bytes, "", bytes, choices);
  return 0;
}
