// The learning report over the history: totals per day, per library and per record, gathered
// line by line, and written as a short German summary and as one HTML file with SVG charts
// that needs nothing outside itself. The lernox command and the page make it with the same code.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "history/history.h"

// A round of the run log LERNOX.LOG: the counts are all the log keeps of it.
struct LogRound {
  std::string started;  // the session's start, local time 2027-01-04T10:15:00 (no offset)
  std::string library;  // the DOS path, UTF-8
  int right = 0, wrong = 0, seconds = 0;
};
// The sessions of a run log (their starts, as LogRound::started) and their rounds.
struct LogContents {
  std::vector<std::string> sessions;
  std::vector<LogRound> rounds;
};
// The contents of a run log's bytes (code page 437, CR LF).
LogContents ReadLogRounds(std::string_view log_bytes);

// What the report is asked for.
struct ReportChoices {
  std::string since_day;  // 2027-01-04: lines of that day and later; empty for all
  // A line belongs to the report when its DOS or host path is one of `libraries`, or the name
  // of its DOS path is `library_name` (case aside); both empty for every library.
  std::vector<std::string> libraries;
  std::string library_name;
  std::string today;  // 2027-01-04: the last day of the charts
};

struct DayCounts {
  int64_t right = 0, wrong = 0;
};
struct LibraryTotals {
  std::string host_path;
  int64_t rounds = 0, answers = 0, right = 0, seconds = 0;
  std::string last_day;
  std::map<std::string, DayCounts> days;  // the right rate over time
  // The round under way: when it began and its latest line, seconds since 1970 UTC.
  int64_t round_start = -1, round_last = -1;
};
struct RecordTotals {
  std::string library, question;
  int record = 0;
  int64_t asked = 0, wrong = 0;
  std::unordered_map<std::string, int64_t> wrong_answers;
  uint8_t recent = 0;        // the last three askings, a bit each, 1 right; newest lowest
  uint8_t recent_count = 0;  // of them recorded, at most 3
};
struct HistoryReport {
  ReportChoices choices;
  HistoryReadCounts read;
  std::map<std::string, DayCounts> days;      // answers of the history per local day
  std::map<std::string, DayCounts> log_days;  // rounds of the run log before the history
  int64_t log_rounds = 0;
  std::map<std::string, LibraryTotals> libraries;  // by DOS path
  std::unordered_map<std::string, RecordTotals> records;
  std::string first_time;  // the earliest history line's local time (19 characters)
};

// Adds a history line; lines the choices leave out are passed over.
void AddToReport(HistoryReport& report, const HistoryLine& line);
// Adds the run log's rounds of the sessions before the one the history began in (call after
// the lines): the rounds of that session and later ones are in the history.
void AddLogRounds(HistoryReport& report, const LogContents& log);
// Ends the rounds still open (a round cut off ends at its last answer).
void FinishReport(HistoryReport& report);

// What the summary and the report's table show.
struct ReportOverall {
  int64_t learning_days = 0;  // days with an answer, of the history or of the run log
  int64_t rounds = 0, answers = 0, right = 0, seconds = 0;
};
ReportOverall OverallTotals(const HistoryReport& report);
// The records most often answered wrong, most first (then by library and record), at most
// `count`; and the "sicher" ones, right in each of their last three askings, by library and
// record.
std::vector<const RecordTotals*> WorstRecords(const HistoryReport& report, std::size_t count);
std::vector<const RecordTotals*> SureRecords(const HistoryReport& report);
// A record's wrong answers, most frequent first (then alphabetically), at most `count`.
std::vector<std::pair<std::string, int64_t>> FrequentWrongAnswers(const RecordTotals& record,
                                                                  std::size_t count);
// "62,5 %": a share in German notation with one decimal; "-" for none.
std::string PercentText(int64_t part, int64_t whole);
// Whole minutes of seconds, rounded.
int64_t MinutesOf(int64_t seconds);

// The summary the command prints, in UTF-8.
std::string ReportSummary(const HistoryReport& report);
// The report as one HTML file in UTF-8.
std::string ReportHtml(const HistoryReport& report);
// What reports in the same style share: a text for HTML (& < > " ' escaped), and the style sheet.
std::string HtmlEscaped(std::string_view text);
extern const std::string_view kReportStyle;

// The report of a history's bytes and a run log's bytes, as the page asks for it.
std::string HistoryReportHtml(std::string_view history, std::string_view old_history,
                              std::string_view log, const ReportChoices& choices);
