// Which records a worksheet asks and in which order: the listed ones or all, shuffled by a seed
// that the footer prints, so that the same sheet can be made again on any machine.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "worksheet/worksheet.h"

namespace {

// splitmix64: a small generator whose sequence is fixed by its seed on every platform and
// compiler, which the order of a shuffled sheet must be.
uint64_t NextRandom(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

std::vector<int> ChooseSheetRecords(int record_count, const WorksheetChoices& choices) {
  std::vector<int> records;
  if (choices.only_listed) {
    for (int record : choices.listed_records)
      if (record >= 1 && record <= record_count) records.push_back(record);
    std::sort(records.begin(), records.end());
    records.erase(std::unique(records.begin(), records.end()), records.end());
  } else {
    for (int record = 1; record <= record_count; ++record) records.push_back(record);
  }
  if (choices.shuffle) {
    uint64_t state = choices.seed;
    // Fisher-Yates from the end; the modulo's bias is far below what a sheet could show.
    for (std::size_t i = records.size(); i > 1; --i)
      std::swap(records[i - 1], records[NextRandom(state) % i]);
  }
  if (choices.count > 0 && static_cast<std::size_t>(choices.count) < records.size())
    records.resize(static_cast<std::size_t>(choices.count));
  return records;
}
