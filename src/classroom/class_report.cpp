// The teacher's view of a class: every hand-in read (CODE-TIME-RANDOM.csv, the history lines of
// one pupil), totals per code in the style of the learning report, and per record of each library
// how many pupils answered it wrong and which wrong answers several pupils typed.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "classroom/classroom.h"
#include "history/history_report.h"

namespace {

// A library as the class knows it: the name of its file (the pupils' DOS paths differ, and a
// long name's alias too, the host name does not).
std::string LibraryName(const HistoryLine& line) {
  // Lines without a host path fall back on the DOS path.
  std::string_view path = line.host_path.empty() ? line.library : line.host_path;
  // The colon covers a path with a drive but no folder: "H:LISTE.BIB" gives LISTE.BIB. Files of
  // the same name in different folders count as one library.
  const std::size_t cut = path.find_last_of("/\\:");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string N(int64_t value) {
  return std::to_string(value);
}

// "3 Schüler", "1 Schüler"
std::string Pupils(std::size_t count) {
  return std::to_string(count) + " Schüler";
}

// Rounds to the nearest pixel without floating point: 2 of 3 at 400 px is (1600 + 3) / 6 = 267. A
// pupil without answers has largest 0 and gets no bar.
int64_t Scaled(int64_t count, int64_t largest, int64_t full_px) {
  return largest <= 0 ? 0 : (count * full_px * 2 + largest) / (largest * 2);
}

}  // namespace

// Returns the code, or an empty string for a name that is no hand-in; the callers use that as
// their filter.
std::string ClassCodeOfHandIn(std::string_view file_name) {
  if (!file_name.ends_with(".csv")) return "";
  // CODE-YYYYMMDDTHHMMSS-RAND.csv: the code may hold "-" itself.
  std::string_view stem = file_name.substr(0, file_name.size() - 4);
  // Cut from the right because the code may hold dashes. For a-b-YYYYMMDDTHHMMSS-RAND the first
  // cut leaves 19 characters and the second falls at 3.
  const std::size_t random_cut = stem.rfind('-');
  if (random_cut == std::string_view::npos) return "";
  stem = stem.substr(0, random_cut);
  const std::size_t time_cut = stem.rfind('-');
  // 16 is the dash and the 15 characters of the time, as in 19 - 3 above. Only the length is
  // tested, not the digits.
  if (time_cut == std::string_view::npos || stem.size() - time_cut != 16) return "";
  const std::string code(stem.substr(0, time_cut));
  return IsClassCode(code) ? code : "";
}

void AddHandIn(ClassReport& report, const std::string& code, std::string_view bytes) {
  // The first hand-in of a code creates its entry, even if no line of it can be read, so the pupil
  // still counts. Later ones add to the same entry.
  HistoryReport& pupil = report.pupils[code];
  ++report.hand_ins;
  const HistoryReadCounts counts = ParseHistory(bytes, [&](const HistoryLine& line) {
    AddToReport(pupil, line);
    // Other kinds of line count in the pupil's totals but belong to no record.
    if (line.kind != HistoryKind::kAnswer) return;
    // Library name and record number together are the key, so the same record from different
    // pupils meets in one entry.
    ClassRecord& record = report.records[{LibraryName(line), line.record}];
    record.library = LibraryName(line);
    record.record = line.record;
    // Overwritten by each answer, so the text of the last line read stays.
    record.question = line.question;
    // These sets hold codes, not answers: a pupil who meets the record five times counts once.
    record.asked_by.insert(code);
    if (!line.right) {
      // One wrong answer is enough; a right one later does not take the code out again.
      record.wrong_by.insert(code);
      record.wrong_answers[line.answer].insert(code);
    }
  });
  report.skipped_lines += counts.skipped;
}

void FinishClassReport(ClassReport& report) {
  for (auto& [code, pupil] : report.pupils) FinishReport(pupil);
}

// The pointers lead into report.records, so the report must outlive the result and keep its
// records while it is used.
std::vector<const ClassRecord*> MostMissedRecords(const ClassReport& report, std::size_t count) {
  std::vector<const ClassRecord*> missed;
  for (const auto& [key, record] : report.records)
    if (!record.wrong_by.empty()) missed.push_back(&record);
  // Stable, so records missed by equally many pupils keep the order they have in the report.
  std::stable_sort(missed.begin(), missed.end(), [](const ClassRecord* a, const ClassRecord* b) {
    return a->wrong_by.size() > b->wrong_by.size();
  });
  if (missed.size() > count) missed.resize(count);
  return missed;
}

// Counts different pupils for each answer text: one pupil typing the same mistake five times gives
// 1 and is left out, two pupils typing it once give 2.
std::vector<std::pair<std::string, std::size_t>> SharedWrongAnswers(const ClassRecord& record) {
  std::vector<std::pair<std::string, std::size_t>> shared;
  for (const auto& [answer, codes] : record.wrong_answers)
    if (codes.size() >= 2) shared.emplace_back(answer, codes.size());
  std::stable_sort(shared.begin(), shared.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  return shared;
}

std::string ClassReportSummary(const ClassReport& report) {
  std::string text =
      "Klasse: " + Pupils(report.pupils.size()) + ", " + N(report.hand_ins) + " Abgaben";
  if (report.skipped_lines > 0) text += ", " + N(report.skipped_lines) + " Zeilen übergangen";
  text += "\n\nCode        Runden  Antworten  richtig  Minuten  zuletzt\n";
  for (const auto& [code, pupil] : report.pupils) {
    const ReportOverall overall = OverallTotals(pupil);
    std::string last;
    // Compared as text, so the result is the latest day only while the days are written in a form
    // that sorts by date. A pupil without libraries gets an empty field.
    for (const auto& [path, library] : pupil.libraries) last = std::max(last, library.last_day);
    // A code from a file name has at most 32 characters. One longer than 10 pushes its row to the
    // right but is not cut.
    char row[160];
    std::snprintf(row, sizeof row, "%-10s %7lld %10lld %8s %8lld  %s\n", code.c_str(),
                  static_cast<long long>(overall.rounds), static_cast<long long>(overall.answers),
                  PercentText(overall.right, overall.answers).c_str(),
                  static_cast<long long>(MinutesOf(overall.seconds)), last.c_str());
    text += row;
  }
  // The HTML report uses the same limit of 20, so both show the same records.
  const std::vector<const ClassRecord*> missed = MostMissedRecords(report, 20);
  if (!missed.empty()) text += "\nAm häufigsten falsch:\n";
  for (const ClassRecord* record : missed) {
    text += "  " + record->library + ", Datensatz " + N(record->record) + " »" + record->question +
            "«: " + Pupils(record->wrong_by.size()) + " von " +
            N(static_cast<int64_t>(record->asked_by.size())) + " falsch\n";
    for (const auto& [answer, pupils] : SharedWrongAnswers(*record))
      text += "    " + Pupils(pupils) + " schrieben »" + answer + "«\n";
  }
  return text;
}

std::string ClassReportHtml(const ClassReport& report) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>LERNOX-PRO Klassenauswertung</title>\n<style>";
  html += kReportStyle;
  html += "</style>\n</head>\n<body>\n<h1>LERNOX-PRO Klassenauswertung</h1>\n";
  html += "<p>" + Pupils(report.pupils.size()) + ", " + N(report.hand_ins) + " Abgaben</p>\n";

  // The right rate of each pupil as a bar.
  constexpr int kRow_px = 18, kLabel_px = 110, kBar_px = 400;
  // The 80 px beyond the longest bar hold the percentage, which starts at 110 + 400 + 6 = 516 at
  // the latest. The height grows by 18 px a pupil.
  html += "<h2>Richtig-Quote je Code</h2>\n<svg id=\"quoten\" width=\"" +
          N(kLabel_px + kBar_px + 80) + "\" height=\"" +
          N(static_cast<int64_t>(report.pupils.size()) * kRow_px + 4) + "\">\n";
  int row = 0;
  for (const auto& [code, pupil] : report.pupils) {
    const ReportOverall overall = OverallTotals(pupil);
    // 3 right of 4 gives 300 of the 400 px. The largest value is the pupil's own number of
    // answers, so bars compare rates, not amounts.
    const int64_t width = Scaled(overall.right, overall.answers, kBar_px);
    // The third pupil starts at 36. The 14 px bar sits 2 px below that, which leaves 2 px free
    // under it; the text's baseline is at 13.
    const int y = row++ * kRow_px;
    html += "<text x=\"0\" y=\"" + N(y + 13) + "\">" + HtmlEscaped(code) + "</text><rect x=\"" +
            N(kLabel_px) + "\" y=\"" + N(y + 2) + "\" width=\"" + N(width) +
            "\" height=\"14\" fill=\"#00AA00\" data-code=\"" + HtmlEscaped(code) +
            "\"/><text x=\"" + N(kLabel_px + width + 6) + "\" y=\"" + N(y + 13) + "\">" +
            PercentText(overall.right, overall.answers) + "</text>\n";
  }
  html += "</svg>\n";

  html +=
      "<h2>Schüler</h2>\n<table id=\"schueler\">\n<tr><th>Code</th><th>Runden</th>"
      "<th>Antworten</th><th>richtig</th><th>Minuten</th><th>zuletzt</th></tr>\n";
  for (const auto& [code, pupil] : report.pupils) {
    const ReportOverall overall = OverallTotals(pupil);
    std::string last;
    for (const auto& [path, library] : pupil.libraries) last = std::max(last, library.last_day);
    html += "<tr><td>" + HtmlEscaped(code) + "</td><td class=\"zahl\">" + N(overall.rounds) +
            "</td><td class=\"zahl\">" + N(overall.answers) + "</td><td class=\"zahl\">" +
            PercentText(overall.right, overall.answers) + "</td><td class=\"zahl\">" +
            N(MinutesOf(overall.seconds)) + "</td><td>" + last + "</td></tr>\n";
  }
  html += "</table>\n";

  const std::vector<const ClassRecord*> missed = MostMissedRecords(report, 20);
  html +=
      "<h2>Am häufigsten falsch</h2>\n<table id=\"fehler\">\n<tr><th>Bibliothek</th>"
      "<th>Datensatz</th><th>Frage</th><th>falsch bei</th><th>gemeinsame falsche "
      "Antworten</th></tr>\n";
  for (const ClassRecord* record : missed) {
    std::string shared;
    // Answers are what pupils typed and must be escaped before they go into the page; the break
    // between them is markup and is added outside the escaping.
    for (const auto& [answer, pupils] : SharedWrongAnswers(*record))
      shared += (shared.empty() ? "" : "<br>") + Pupils(pupils) + " schrieben »" +
                HtmlEscaped(answer) + "«";
    // The attribute repeats the number of pupils bare, beside a cell text such as "3 Schüler von
    // 5".
    html +=
        "<tr><td>" + HtmlEscaped(record->library) + "</td><td class=\"zahl\">" + N(record->record) +
        "</td><td>" + HtmlEscaped(record->question) + "</td><td class=\"zahl\" data-falsch=\"" +
        N(static_cast<int64_t>(record->wrong_by.size())) + "\">" + Pupils(record->wrong_by.size()) +
        " von " + N(static_cast<int64_t>(record->asked_by.size())) + "</td><td>" + shared +
        "</td></tr>\n";
  }
  html += "</table>\n</body>\n</html>\n";
  return html;
}
