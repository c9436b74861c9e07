// The records a learner's history has answered wrong more often than right, for a sheet of the
// mistakes: the history read with its one reader, its answers to the one library counted.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "history/history.h"
#include "worksheet/worksheet.h"

bool RecordsMostlyWrong(std::string_view history_dos_path,
                        const std::function<bool(const std::string&)>& is_the_library,
                        std::vector<int>& records, std::vector<std::string>& questions) {
  // Wrong minus right, by record and its first question line.
  std::map<std::pair<int, std::string>, int> balance;
  std::map<std::string, bool> is_this_file;  // each path of the history looked at once
  HistoryReadCounts counts;
  const bool read = ReadHistoryFile(
      history_dos_path,
      [&](const HistoryLine& line) {
        if (line.kind != HistoryKind::kAnswer) return;
        auto [known, fresh] = is_this_file.try_emplace(line.host_path, false);
        if (fresh) known->second = is_the_library(line.host_path);
        if (known->second) balance[{line.record, line.question}] += line.right ? -1 : 1;
      },
      counts);
  records.clear();
  questions.clear();
  for (const auto& [asked, wrong_minus_right] : balance) {
    if (wrong_minus_right <= 0) continue;
    records.push_back(asked.first);
    questions.push_back(asked.second);
  }
  return read;
}
