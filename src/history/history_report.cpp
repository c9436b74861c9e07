// The report's totals: each history line counted into its day, its library, its round and its
// record, the run log's older rounds into their days, and the summary the command prints.
#include "history/history_report.h"

#include <algorithm>
#include <string>

namespace {

// Changes ASCII a to z alone; other bytes, among them those of a UTF-8 umlaut, come back as they
// are, so names that differ in the case of an umlaut count as different.
char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

// The part after the last backslash or colon: "C:\LERN\ENGL.BIB" and "A:ENGL.BIB" both give
// "ENGL.BIB". The result is a view into the argument and must not outlive it.
std::string_view LastDosName(std::string_view dos_path) {
  const std::size_t cut = dos_path.find_last_of("\\:");
  return cut == std::string_view::npos ? dos_path : dos_path.substr(cut + 1);
}

// The two choices widen each other: a path in `libraries` or a matching name is enough. Paths must
// match byte for byte, while the name ignores ASCII case.
bool LibraryChosen(const ReportChoices& choices, std::string_view library,
                   std::string_view host_path) {
  if (choices.libraries.empty() && choices.library_name.empty()) return true;
  for (const std::string& path : choices.libraries)
    if (path == library || path == host_path) return true;
  // Without the test for an empty name, a path ending in a backslash or colon would match when no
  // name was asked for.
  return !choices.library_name.empty() &&
         SameIgnoringCase(LastDosName(library), choices.library_name);
}

// Books the time from a round's start to its latest line, so a start at 1000 with a last line at
// 1090 adds 90 seconds. Resetting both marks to -1 makes a second call add nothing.
void CloseRound(LibraryTotals& library) {
  if (library.round_start >= 0 && library.round_last > library.round_start)
    library.seconds += library.round_last - library.round_start;
  library.round_start = library.round_last = -1;
}

}  // namespace

void AddToReport(HistoryReport& report, const HistoryLine& line) {
  // The run log's rounds count until the history's first line, whatever the choices.
  const std::string_view local_time = std::string_view(line.time).substr(0, 19);
  // Times of this fixed-width form sort as text in time order. The test for empty is needed
  // because no time is less than an empty string, so the first line would never be taken.
  if (report.first_time.empty() || local_time < report.first_time)
    report.first_time.assign(local_time);
  const std::string_view day = std::string_view(line.time).substr(0, 10);
  if (!report.choices.since_day.empty() && day < report.choices.since_day) return;
  if (!LibraryChosen(report.choices, line.library, line.host_path)) return;
  int64_t seconds = 0;
  HistoryTimeSeconds(line.time, seconds);

  // The entry is made by any line that passes the choices, so a library with a start but no
  // answers is listed too.
  LibraryTotals& library = report.libraries[line.library];
  if (library.host_path != line.host_path) library.host_path = line.host_path;
  // The greatest day wins, whatever the order of the lines.
  if (library.last_day < day) library.last_day.assign(day);
  switch (line.kind) {
    case HistoryKind::kStart:
      // A round whose end line is missing is still open here; closing it first keeps its seconds
      // before the marks are overwritten.
      CloseRound(library);
      ++library.rounds;
      library.round_start = library.round_last = seconds;
      return;
    case HistoryKind::kEnd:
      // The maximum keeps a line with an earlier time from shortening the round. An end with no
      // open round adds no time.
      if (library.round_start >= 0) library.round_last = std::max(library.round_last, seconds);
      CloseRound(library);
      return;
    case HistoryKind::kAnswer:
      break;
  }
  // An answer outside a round is counted below but adds no time.
  if (library.round_start >= 0) library.round_last = std::max(library.round_last, seconds);
  ++library.answers;
  library.right += line.right;
  // The day is counted twice: per library for the rate chart, and over all libraries for the bars,
  // the calendar and the learning days.
  DayCounts& library_day = library.days[std::string(day)];
  DayCounts& all_day = report.days[std::string(day)];
  (line.right ? library_day.right : library_day.wrong) += 1;
  (line.right ? all_day.right : all_day.wrong) += 1;

  // The newlines keep the parts apart: record 1 with question "2x" and record 12 with question "x"
  // would otherwise share a key.
  std::string key = line.library;
  key += '\n';
  key += std::to_string(line.record);
  key += '\n';
  key += line.question;
  RecordTotals& record = report.records[key];
  // Zero means that the entry was made just now, since each answer raises `asked` below.
  if (record.asked == 0) {
    record.library = line.library;
    record.question = line.question;
    record.record = line.record;
  }
  ++record.asked;
  // Shifts the newest answer in at the bottom and drops the fourth oldest: right, right, wrong,
  // right gives 1, 3, 6 and then 5 (binary 101).
  record.recent = static_cast<uint8_t>(((record.recent << 1) | (line.right ? 1 : 0)) & 7);
  record.recent_count = static_cast<uint8_t>(std::min(3, record.recent_count + 1));
  if (!line.right) {
    ++record.wrong;
    ++record.wrong_answers[line.answer];
  }
}

// Relies on `first_time` being final. Log rounds go into `log_days` and `log_rounds`, not into the
// totals per library.
void AddLogRounds(HistoryReport& report, const LogContents& log) {
  // The session the history began in: the last to start before its first line.
  std::string history_session;
  for (const std::string& session : log.sessions)
    if (!report.first_time.empty() && session <= report.first_time)
      history_session = std::max(history_session, session);
  for (const LogRound& round : log.rounds) {
    // With sessions at 09:00 and 14:00 and a first history line at 14:05, the 09:00 rounds count
    // and the 14:00 ones are passed over. If no session starts by the first line, none count;
    // without any history line, all sessions do.
    if (!report.first_time.empty() && (history_session.empty() || round.started >= history_session))
      continue;
    const std::string day = round.started.substr(0, 10);
    if (!report.choices.since_day.empty() && day < report.choices.since_day) continue;
    if (!LibraryChosen(report.choices, round.library, "")) continue;
    DayCounts& counts = report.log_days[day];
    counts.right += round.right;
    counts.wrong += round.wrong;
    ++report.log_rounds;
  }
}

// Must run after the last line and before the totals are read, or the seconds of an open round are
// missing.
void FinishReport(HistoryReport& report) {
  for (auto& [path, library] : report.libraries) CloseRound(library);
}

ReportOverall OverallTotals(const HistoryReport& report) {
  ReportOverall overall;
  for (const auto& [path, library] : report.libraries) {
    overall.rounds += library.rounds;
    overall.answers += library.answers;
    overall.right += library.right;
    overall.seconds += library.seconds;
  }
  // An entry in `days` is made only when an answer is counted, so its size is the number of days
  // with answers.
  overall.learning_days = static_cast<int64_t>(report.days.size());
  // A day found in both maps counts once, and a log day whose rounds had no answers does not
  // count.
  for (const auto& [day, counts] : report.log_days)
    if (!report.days.contains(day) && counts.right + counts.wrong > 0) ++overall.learning_days;
  return overall;
}

namespace {

// Two entries never tie, because these three fields make up the map's key. That gives a fixed
// order although the unordered map has none.
bool ByLibraryAndRecord(const RecordTotals* a, const RecordTotals* b) {
  if (a->library != b->library) return a->library < b->library;
  if (a->record != b->record) return a->record < b->record;
  return a->question < b->question;
}

}  // namespace

// The pointers lead into `report.records`, so the report must outlive the result.
std::vector<const RecordTotals*> WorstRecords(const HistoryReport& report, std::size_t count) {
  std::vector<const RecordTotals*> worst;
  for (const auto& [key, record] : report.records)
    if (record.wrong > 0) worst.push_back(&record);
  const auto more_wrong = [](const RecordTotals* a, const RecordTotals* b) {
    if (a->wrong != b->wrong) return a->wrong > b->wrong;
    return ByLibraryAndRecord(a, b);
  };
  // Keeps the middle position of the partial sort within the vector when fewer records have errors
  // than were asked for.
  const std::size_t kept = std::min(count, worst.size());
  std::partial_sort(worst.begin(), worst.begin() + static_cast<std::ptrdiff_t>(kept), worst.end(),
                    more_wrong);
  worst.resize(kept);
  return worst;
}

std::vector<const RecordTotals*> SureRecords(const HistoryReport& report) {
  std::vector<const RecordTotals*> sure;
  // 7 is three set bits, that is, three right answers in a row; one wrong answer takes a record
  // out until three more right ones follow.
  for (const auto& [key, record] : report.records)
    if (record.recent_count == 3 && record.recent == 7) sure.push_back(&record);
  std::sort(sure.begin(), sure.end(), ByLibraryAndRecord);
  return sure;
}

std::vector<std::pair<std::string, int64_t>> FrequentWrongAnswers(const RecordTotals& record,
                                                                  std::size_t count) {
  std::vector<std::pair<std::string, int64_t>> answers(record.wrong_answers.begin(),
                                                       record.wrong_answers.end());
  std::sort(answers.begin(), answers.end(), [](const auto& a, const auto& b) {
    if (a.second != b.second) return a.second > b.second;
    return a.first < b.first;
  });
  // Guarded because a resize to a larger count would add empty answers.
  if (answers.size() > count) answers.resize(count);
  return answers;
}

std::string PercentText(int64_t part, int64_t whole) {
  if (whole <= 0) return "-";
  // One decimal, rounded half up, in whole numbers so that no double rounds it otherwise.
  const int64_t tenths = (part * 2000 / whole + 1) / 2;
  return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " %";
}

// Half a minute rounds up: 89 seconds are 1 minute, 90 are 2.
int64_t MinutesOf(int64_t seconds) {
  return (seconds + 30) / 60;
}

std::string ReportSummary(const HistoryReport& report) {
  const ReportOverall overall = OverallTotals(report);
  std::string text = "Lernverlauf";
  if (!report.days.empty() || !report.log_days.empty()) {
    // Start values that any day replaces: "9999" sorts after days such as 2027-01-04, and the
    // empty string before them.
    std::string first = "9999", last;
    for (const auto* days : {&report.days, &report.log_days}) {
      // An empty map has no first or last entry to read.
      if (days->empty()) continue;
      first = std::min(first, days->begin()->first);
      last = std::max(last, days->rbegin()->first);
    }
    text += " vom " + first + " bis " + last;
  }
  text += "\n";
  text += "Lerntage: " + std::to_string(overall.learning_days) +
          ", Runden: " + std::to_string(overall.rounds) +
          ", Antworten: " + std::to_string(overall.answers) +
          ", richtig: " + PercentText(overall.right, overall.answers) +
          ", Minuten: " + std::to_string(MinutesOf(overall.seconds)) + "\n";
  if (report.log_rounds > 0) {
    int64_t answers = 0;
    // The report keeps no sum of the log's answers, so it is added up from the days.
    for (const auto& [day, counts] : report.log_days) answers += counts.right + counts.wrong;
    text += "Aus LERNOX.LOG, vor dem Verlauf: " + std::to_string(report.log_rounds) + " Runden, " +
            std::to_string(answers) + " Antworten\n";
  }
  if (report.read.skipped > 0)
    text += "Übersprungene Zeilen: " + std::to_string(report.read.skipped) + "\n";
  for (const auto& [path, library] : report.libraries) {
    text += path + ": " + std::to_string(library.rounds) + " Runden, " +
            std::to_string(library.answers) + " Antworten, " +
            PercentText(library.right, library.answers) + " richtig, " +
            std::to_string(MinutesOf(library.seconds)) + " Minuten, zuletzt " + library.last_day +
            "\n";
  }
  return text;
}
