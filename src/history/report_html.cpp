// The learning report as one HTML file: the totals, answers per day as stacked bars, the right
// rate per library over time, a year of learning days, the table of libraries, the records most
// often answered wrong and the "sicher" ones. Charts are SVG drawn here; the file refers to
// nothing outside itself, and the numbers behind the charts are in it as JSON for other tools.
#include <algorithm>
#include <array>
#include <string>

#include "history/history_report.h"

namespace {

// The bars' days, and the calendar's weeks.
constexpr int64_t kBarDays = 56;
// The week of the last day and the 52 before it, which covers at least 365 days whichever weekday
// the last one is.
constexpr int64_t kCalendarWeeks = 53;
// The day bars: each kBarStep_px wide, the tallest kBarHeight_px, below a top margin.
constexpr int kBarStep_px = 12, kBarWidth_px = 10, kBarHeight_px = 200, kChartLeft_px = 40,
              kChartTop_px = 20;
// The square is two pixels smaller than its cell, which leaves the gap between days.
constexpr int kCalendarCell_px = 13, kCalendarSquare_px = 11;
// Given out in the order of the libraries and used again from the ninth on.
constexpr std::array<const char*, 8> kLineColours = {"#0000AA", "#AA00AA", "#00AAAA", "#AA5500",
                                                     "#5555FF", "#FF55FF", "#555555", "#00AA00"};
constexpr const char* kRightColour = "#00AA00";
constexpr const char* kWrongColour = "#AA0000";

// Escapes both kinds of quotes, so the result fits into attribute values as well as between tags.
// The bytes of UTF-8 characters pass through unchanged.
void AppendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
}

std::string Escaped(std::string_view text) {
  std::string out;
  AppendEscaped(out, text);
  return out;
}

// A JSON string; "<" escaped as well, so that no "</script>" ends the block early.
std::string JsonText(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    // Plain char may be signed; a UTF-8 byte from 0x80 up would then be negative and be taken for
    // a control character below.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || c == '<' || c == '>' || c == '&') {
      constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Takes the int, int64_t and size_t values of this file alike and writes plain digits without
// grouping, as both SVG attributes and JSON need.
std::string N(int64_t value) {
  return std::to_string(value);
}

// Shortens a path for display. Two libraries of the same name in different directories look alike,
// so the full path is kept in the table of libraries and in the JSON.
std::string_view NameOf(std::string_view dos_path) {
  const std::size_t cut = dos_path.find_last_of("\\:");
  return cut == std::string_view::npos ? dos_path : dos_path.substr(cut + 1);
}

// 2027-01-04 as 04.01.
std::string ShortDay(std::string_view day) {
  // Needs a day of the form yyyy-mm-dd: a text shorter than eight characters makes substr throw.
  return std::string(day.substr(8, 2)) + "." + std::string(day.substr(5, 2)) + ".";
}

// The counts of a day, the history's and the run log's together.
DayCounts CountsOn(const HistoryReport& report, const std::string& day) {
  // Stays at zero for a day that neither map has, so that the charts can ask for any day. A day
  // can be in both maps when the history began in a later session of that day.
  DayCounts counts;
  if (auto it = report.days.find(day); it != report.days.end()) counts = it->second;
  if (auto it = report.log_days.find(day); it != report.log_days.end()) {
    counts.right += it->second.right;
    counts.wrong += it->second.wrong;
  }
  return counts;
}

// The last day of the charts: the day asked for, else the last day with answers.
int64_t LastChartDay(const HistoryReport& report) {
  int64_t today = 0;
  // The day asked for wins even if answers came after it; those are then left out of the charts,
  // though not out of the totals.
  if (HistoryDayNumber(report.choices.today, today)) return today;
  std::string last;
  if (!report.days.empty()) last = report.days.rbegin()->first;
  if (!report.log_days.empty()) last = std::max(last, report.log_days.rbegin()->first);
  // Day 0, which is 1970-01-01, stands in when there is no readable day.
  return HistoryDayNumber(last, today) ? today : 0;
}

// Pixels of `count` on a scale whose `largest` is `full_px`, rounded.
int64_t Scaled(int64_t count, int64_t largest, int64_t full_px) {
  // Doubling both sides rounds to the nearest pixel in whole numbers: 1 of 3 on 200 pixels is (400
  // + 3) / 6 = 67. A scale without any counts gives 0 instead of a division by zero.
  return largest <= 0 ? 0 : (count * full_px * 2 + largest) / (largest * 2);
}

// One day of the bar chart with its exact counts and its heights in pixels. The chart and the JSON
// both read these, so the two agree.
struct DayBar {
  std::string day;
  DayCounts counts;
  int64_t right_px = 0, wrong_px = 0;
};

// Takes two passes, because the heights depend on the largest day, which is known only after all
// days are gathered.
std::vector<DayBar> DayBars(const HistoryReport& report) {
  const int64_t last = LastChartDay(report);
  std::vector<DayBar> bars;
  int64_t largest = 0;
  // Both ends are included, so the loop makes kBarDays bars, days without answers among them.
  for (int64_t day = last - kBarDays + 1; day <= last; ++day) {
    DayBar bar;
    bar.day = HistoryDayText(day);
    bar.counts = CountsOn(report, bar.day);
    largest = std::max(largest, bar.counts.right + bar.counts.wrong);
    bars.push_back(bar);
  }
  for (DayBar& bar : bars) {
    // The whole bar is scaled, and its right part; the wrong part is the rest, so that the two
    // add up to the bar.
    const int64_t total_px = Scaled(bar.counts.right + bar.counts.wrong, largest, kBarHeight_px);
    bar.right_px = Scaled(bar.counts.right, largest, kBarHeight_px);
    // With a largest day of 16, a day of 1 right and 1 wrong is 25 pixels high: 13 right, 12 left
    // for wrong. Rounding each part by itself would give 13 + 13 = 26.
    bar.wrong_px = total_px - bar.right_px;
  }
  return bars;
}

// Draws the bars as measured by DayBars. In SVG y grows downwards, so heights are subtracted from
// the base line.
void AppendDayChart(std::string& html, const std::vector<DayBar>& bars) {
  // For 56 bars this is 40 + 56 * 12 + 10 = 722 pixels.
  const int width_px = kChartLeft_px + static_cast<int>(bars.size()) * kBarStep_px + 10;
  const int base_px = kChartTop_px + kBarHeight_px;
  // Found again for the label at the top of the scale; it has to be the same maximum that DayBars
  // scaled by, or the label would not fit the bars.
  int64_t largest = 0;
  for (const DayBar& bar : bars) largest = std::max(largest, bar.counts.right + bar.counts.wrong);
  html += "<svg id=\"tage\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" + N(width_px) +
          "\" height=\"" + N(base_px + 30) + "\" role=\"img\" aria-label=\"Antworten pro Tag\">\n";
  // The axis covers the row below the bars, its pixel centres half a pixel down.
  html += "<line x1=\"" + N(kChartLeft_px - 2) + "\" y1=\"" + N(base_px) + ".5\" x2=\"" +
          N(width_px) + "\" y2=\"" + N(base_px) + ".5\" stroke=\"#000\"/>\n";
  html += "<text x=\"" + N(kChartLeft_px - 6) + "\" y=\"" + N(kChartTop_px + 4) +
          "\" text-anchor=\"end\">" + N(largest) + "</text>\n";
  html += "<text x=\"" + N(kChartLeft_px - 6) + "\" y=\"" + N(base_px) +
          "\" text-anchor=\"end\">0</text>\n";
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const DayBar& bar = bars[i];
    const int64_t x = kChartLeft_px + static_cast<int64_t>(i) * kBarStep_px;
    // Each day gets a group, even one without answers, with its counts as data attributes and a
    // title that browsers show as a tooltip.
    html += "<g class=\"tag\" data-tag=\"" + bar.day + "\" data-richtig=\"" + N(bar.counts.right) +
            "\" data-falsch=\"" + N(bar.counts.wrong) + "\"><title>" + ShortDay(bar.day) + " " +
            N(bar.counts.right) + " richtig, " + N(bar.counts.wrong) + " falsch</title>";
    if (bar.right_px > 0)
      html += "<rect class=\"richtig\" x=\"" + N(x) + "\" y=\"" + N(base_px - bar.right_px) +
              "\" width=\"" + N(kBarWidth_px) + "\" height=\"" + N(bar.right_px) + "\" fill=\"" +
              kRightColour + "\"/>";
    // The wrong part stands on top of the right one, so its upper edge lies both heights above the
    // base.
    if (bar.wrong_px > 0)
      html += "<rect class=\"falsch\" x=\"" + N(x) + "\" y=\"" +
              N(base_px - bar.right_px - bar.wrong_px) + "\" width=\"" + N(kBarWidth_px) +
              "\" height=\"" + N(bar.wrong_px) + "\" fill=\"" + kWrongColour + "\"/>";
    html += "</g>\n";
    // A date under each seventh bar, 84 pixels apart, leaves room for the text.
    if (i % 7 == 0)
      html += "<text x=\"" + N(x) + "\" y=\"" + N(base_px + 16) + "\">" + ShortDay(bar.day) +
              "</text>\n";
  }
  html += "</svg>\n";
}

// Draws one line per library, with a point for each day that has answers. The log's rounds are not
// in it, as they are not kept per library.
void AppendRateChart(std::string& html, const HistoryReport& report) {
  const int64_t last = LastChartDay(report);
  // Starts at the last day, so that without any library days the axis still has two valid ends.
  int64_t first = last;
  for (const auto& [path, library] : report.libraries) {
    int64_t day = 0;
    if (!library.days.empty() && HistoryDayNumber(library.days.begin()->first, day))
      first = std::min(first, day);
  }
  // At least 1, because x is divided by it: with a single day the first and the last are the same.
  const int64_t span = std::max<int64_t>(1, last - first);
  constexpr int kWidth_px = 700, kHeight_px = 160;
  html += "<svg id=\"quote\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
          N(kChartLeft_px + kWidth_px + 20) + "\" height=\"" + N(kChartTop_px + kHeight_px + 30) +
          "\" role=\"img\" aria-label=\"Richtig-Quote je Bibliothek\">\n";
  for (int percent : {0, 50, 100}) {
    // The lines for 0, 50 and 100 percent come to y = 180, 100 and 20.
    const int y = kChartTop_px + kHeight_px - percent * kHeight_px / 100;
    html += "<line x1=\"" + N(kChartLeft_px) + "\" y1=\"" + N(y) + "\" x2=\"" +
            N(kChartLeft_px + kWidth_px) + "\" y2=\"" + N(y) + "\" stroke=\"#CCC\"/>";
    html += "<text x=\"" + N(kChartLeft_px - 6) + "\" y=\"" + N(y + 4) + "\" text-anchor=\"end\">" +
            N(percent) + " %</text>\n";
  }
  html += "<text x=\"" + N(kChartLeft_px) + "\" y=\"" + N(kChartTop_px + kHeight_px + 18) + "\">" +
          ShortDay(HistoryDayText(first)) + "</text>";
  html += "<text x=\"" + N(kChartLeft_px + kWidth_px) + "\" y=\"" +
          N(kChartTop_px + kHeight_px + 18) + "\" text-anchor=\"end\">" +
          ShortDay(HistoryDayText(last)) + "</text>\n";
  std::size_t colour = 0;
  for (const auto& [path, library] : report.libraries) {
    std::string points;
    for (const auto& [day_text, counts] : library.days) {
      int64_t day = 0;
      // Days after the last chart day exist when the report is asked for an earlier day; they
      // would lie to the right of the chart.
      if (!HistoryDayNumber(day_text, day) || day < first || day > last) continue;
      const int64_t answers = counts.right + counts.wrong;
      // Points are placed by date, not by count, so pauses show as long stretches: day 5 of a span
      // of 10 is at 40 + 5 * 700 / 10 = 390.
      const int64_t x = kChartLeft_px + (day - first) * kWidth_px / span;
      // The height is that day's own rate, not a running one: 3 right of 4 is 120 of 160 pixels,
      // so y = 180 - 120 = 60.
      const int64_t y = kChartTop_px + kHeight_px - Scaled(counts.right, answers, kHeight_px);
      // The space goes between points only; the test for a single point below relies on that.
      points += (points.empty() ? "" : " ") + N(x) + "," + N(y);
    }
    // A library takes its colour even if it has no points to draw, so that the legend, which
    // counts through all of them, stays in step.
    const char* stroke = kLineColours[colour++ % kLineColours.size()];
    html += "<polyline class=\"bibliothek\" data-bibliothek=\"" + Escaped(path) +
            "\" fill=\"none\" stroke=\"" + stroke + "\" stroke-width=\"2\" points=\"" + points +
            "\"><title>" + Escaped(NameOf(path)) + "</title></polyline>\n";
    // A library of one day shows as a dot.
    if (points.find(' ') == std::string::npos && !points.empty()) {
      // A polyline with one point draws no line, so the pair is split at its comma to give the
      // centre of a circle.
      const std::size_t comma = points.find(',');
      html += "<circle cx=\"" + points.substr(0, comma) + "\" cy=\"" + points.substr(comma + 1) +
              "\" r=\"3\" fill=\"" + stroke + "\"/>\n";
    }
  }
  html += "</svg>\n<p class=\"legende\">";
  // Counts from the start again over the same ordered map, which gives each name the colour of its
  // line.
  colour = 0;
  for (const auto& [path, library] : report.libraries)
    html += std::string("<span style=\"color:") + kLineColours[colour++ % kLineColours.size()] +
            "\">&#9632;</span> " + Escaped(NameOf(path)) + " &nbsp; ";
  html += "</p>\n";
}

// The steps are fixed rather than scaled to the busiest day, so a shade means the same in each
// report: 9 answers get the lightest green, 10 the next.
const char* CalendarShade(int64_t answers) {
  if (answers <= 0) return "#EEEEEE";
  if (answers < 10) return "#C6E9C6";
  if (answers < 30) return "#7BC87B";
  if (answers < 60) return "#2E9E2E";
  return "#006400";
}

// Draws a column per week and a row per weekday, Monday on top, from the history's and the log's
// answers together.
void AppendCalendar(std::string& html, const HistoryReport& report) {
  const int64_t last = LastChartDay(report);
  // Weeks begin on Monday; 1970-01-01 was a Thursday.
  const int64_t last_weekday = ((last % 7) + 7 + 3) % 7;
  // Goes back to the Monday of the last week and then 52 weeks further. Since the first day is a
  // Monday, the row below is simply the remainder by 7.
  const int64_t first = last - last_weekday - (kCalendarWeeks - 1) * 7;
  html += "<svg id=\"kalender\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
          N(30 + kCalendarWeeks * kCalendarCell_px) + "\" height=\"" +
          N(7 * kCalendarCell_px + 20) + "\" role=\"img\" aria-label=\"Lerntage\">\n";
  // Each second row is labelled at most, as the rows are only 13 pixels apart.
  const std::array<const char*, 7> weekdays = {"Mo", "", "Mi", "", "Fr", "", ""};
  for (int row = 0; row < 7; ++row)
    if (weekdays[static_cast<std::size_t>(row)][0] != '\0')
      html += "<text x=\"0\" y=\"" + N(18 + row * kCalendarCell_px + 9) + "\">" +
              weekdays[static_cast<std::size_t>(row)] + "</text>";
  std::string month_shown;
  for (int64_t day = first; day <= last; ++day) {
    const int64_t column = (day - first) / 7, row = (day - first) % 7;
    const std::string text = HistoryDayText(day);
    const DayCounts counts = CountsOn(report, text);
    const int64_t answers = counts.right + counts.wrong;
    const int64_t x = 30 + column * kCalendarCell_px, y = 18 + row * kCalendarCell_px;
    // A month's number goes above the first column whose Monday lies in it. Testing the top row
    // alone gives at most one label per column.
    if (row == 0 && text.substr(5, 2) != month_shown) {
      month_shown = text.substr(5, 2);
      html += "<text x=\"" + N(x) + "\" y=\"12\">" + month_shown + "</text>";
    }
    html += "<rect data-tag=\"" + text + "\" data-antworten=\"" + N(answers) + "\" x=\"" + N(x) +
            "\" y=\"" + N(y) + "\" width=\"" + N(kCalendarSquare_px) + "\" height=\"" +
            N(kCalendarSquare_px) + "\" fill=\"" + CalendarShade(answers) + "\"><title>" +
            ShortDay(text) + " " + N(answers) + " Antworten</title></rect>\n";
  }
  html += "</svg>\n";
}

}  // namespace

// Goes into the style element unescaped, so it must not contain a closing style tag. The extern
// declaration in the header is what makes this constant visible to other files, since a const at
// namespace level is otherwise local to its own.
const std::string_view kReportStyle =
    "body{font-family:'DejaVu Sans Mono',monospace;background:#FFFFFF;color:#000000;"
    "margin:1em 2em}"
    "h1{background:#0000AA;color:#FFFFFF;padding:4px 8px;font-size:1.4em}"
    "h2{border-bottom:2px solid #0000AA;color:#0000AA;font-size:1.1em;margin-top:1.6em}"
    "table{border-collapse:collapse}th,td{border:1px solid #AAAAAA;padding:2px 8px;"
    "text-align:left;vertical-align:top}td.zahl{text-align:right}th{background:#AAAAAA}"
    "svg text{font-size:11px;font-family:'DejaVu Sans Mono',monospace}"
    ".legende{font-size:0.9em}";

// Makes the escaping above available outside this file, where the unnamed namespace hides it.
std::string HtmlEscaped(std::string_view text) {
  return Escaped(text);
}

// Expects a finished report: it takes the totals as they stand and closes no rounds. The page is
// built from top to bottom in one string.
std::string ReportHtml(const HistoryReport& report) {
  const ReportOverall overall = OverallTotals(report);
  // The bars and the two record lists are made once and used for both the visible part and the
  // JSON, so that these cannot differ.
  const std::vector<DayBar> bars = DayBars(report);
  const std::vector<const RecordTotals*> worst = WorstRecords(report, 20);
  const std::vector<const RecordTotals*> sure = SureRecords(report);
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>LERNOX-PRO Lernverlauf</title>\n<style>";
  html += kReportStyle;
  html += "</style>\n</head>\n<body>\n<h1>LERNOX-PRO Lernverlauf</h1>\n";

  html += "<table id=\"gesamt\">\n";
  // Puts `value` in as it is, so callers pass numbers or percent texts. The key becomes the
  // data-wert attribute, by which a row can be found without its German label.
  const auto total_row = [&](const char* key, const char* label, const std::string& value) {
    html += std::string("<tr><th>") + label + "</th><td class=\"zahl\" data-wert=\"" + key + "\">" +
            value + "</td></tr>\n";
  };
  total_row("lerntage", "Lerntage", N(overall.learning_days));
  total_row("runden", "Runden", N(overall.rounds));
  total_row("antworten", "Antworten", N(overall.answers));
  total_row("richtig", "richtig", PercentText(overall.right, overall.answers));
  total_row("minuten", "Minuten", N(MinutesOf(overall.seconds)));
  // The rows for the log and for skipped lines appear only when there are any; the JSON below
  // gives both numbers in any case, 0 included.
  if (report.log_rounds > 0)
    total_row("protokoll-runden", "Runden aus LERNOX.LOG", N(report.log_rounds));
  if (report.read.skipped > 0)
    total_row("uebersprungen", "Übersprungene Zeilen", N(report.read.skipped));
  html += "</table>\n";

  html += "<h2>Antworten pro Tag</h2>\n<p class=\"legende\"><span style=\"color:" +
          std::string(kRightColour) +
          "\">&#9632;</span> richtig &nbsp; <span style=\"color:" + kWrongColour +
          "\">&#9632;</span> falsch</p>\n";
  AppendDayChart(html, bars);
  html += "<h2>Richtig-Quote je Bibliothek</h2>\n";
  AppendRateChart(html, report);
  html += "<h2>Lerntage im Jahr</h2>\n";
  AppendCalendar(html, report);

  html +=
      "<h2>Bibliotheken</h2>\n<table id=\"bibliotheken\">\n<tr><th>Bibliothek</th>"
      "<th>Runden</th><th>Antworten</th><th>richtig</th><th>Minuten</th>"
      "<th>zuletzt</th></tr>\n";
  // The host path shows as a tooltip on the DOS path. Paths are escaped, since they may hold
  // characters such as "&".
  for (const auto& [path, library] : report.libraries)
    html += "<tr><td title=\"" + Escaped(library.host_path) + "\">" + Escaped(path) +
            "</td><td class=\"zahl\">" + N(library.rounds) + "</td><td class=\"zahl\">" +
            N(library.answers) + "</td><td class=\"zahl\">" +
            PercentText(library.right, library.answers) + "</td><td class=\"zahl\">" +
            N(MinutesOf(library.seconds)) + "</td><td>" + library.last_day + "</td></tr>\n";
  html += "</table>\n";

  html +=
      "<h2>Die häufigsten Fehler</h2>\n<table id=\"fehler\">\n<tr><th>Bibliothek</th>"
      "<th>Nr.</th><th>Frage</th><th>falsch</th><th>gefragt</th>"
      "<th>falsche Antworten</th></tr>\n";
  for (const RecordTotals* record : worst) {
    std::string answers;
    // At most five different answers per record, so their counts can add up to less than the
    // number in the "falsch" column.
    for (const auto& [answer, count] : FrequentWrongAnswers(*record, 5))
      answers += (answers.empty() ? "" : ", ") + ("\u201E" + Escaped(answer) + "\u201C ") +
                 N(count) + "\u00D7";
    html += "<tr><td>" + Escaped(NameOf(record->library)) + "</td><td class=\"zahl\">" +
            N(record->record) + "</td><td>" + Escaped(record->question) +
            "</td><td class=\"zahl\">" + N(record->wrong) + "</td><td class=\"zahl\">" +
            N(record->asked) + "</td><td>" + answers + "</td></tr>\n";
  }
  html += "</table>\n";

  html += "<h2>Sicher</h2>\n<p>Richtig bei jeder der letzten drei Abfragen: " + N(sure.size()) +
          "</p>\n<table id=\"sicher\">\n<tr><th>Bibliothek</th><th>Nr.</th><th>Frage</th></tr>\n";
  for (const RecordTotals* record : sure)
    html += "<tr><td>" + Escaped(NameOf(record->library)) + "</td><td class=\"zahl\">" +
            N(record->record) + "</td><td>" + Escaped(record->question) + "</td></tr>\n";
  html += "</table>\n";

  // The numbers behind the charts and tables, for tools that read the report.
  html += "<script type=\"application/json\" id=\"daten\">\n{\"gesamt\":{\"lerntage\":" +
          N(overall.learning_days) + ",\"runden\":" + N(overall.rounds) +
          ",\"antworten\":" + N(overall.answers) + ",\"richtig\":" + N(overall.right) +
          ",\"sekunden\":" + N(overall.seconds) + ",\"protokoll_runden\":" + N(report.log_rounds) +
          ",\"uebersprungen\":" + N(report.read.skipped) + "},\n\"tage\":[";
  // The comma goes before each element but the first, because JSON allows none after the last.
  // Wrapping it in std::string makes the "+" join texts, which two plain literals could not do.
  for (std::size_t i = 0; i < bars.size(); ++i)
    html += std::string(i == 0 ? "" : ",") + "{\"tag\":\"" + bars[i].day +
            "\",\"richtig\":" + N(bars[i].counts.right) + ",\"falsch\":" + N(bars[i].counts.wrong) +
            ",\"richtig_px\":" + N(bars[i].right_px) + ",\"falsch_px\":" + N(bars[i].wrong_px) +
            "}";
  html += "],\n\"bibliotheken\":[";
  bool first = true;
  for (const auto& [path, library] : report.libraries) {
    // Paths, questions and answers go through JsonText and not the HTML escaping, as a browser
    // does not decode entities such as "&amp;" inside a script element.
    html += std::string(first ? "" : ",") + "{\"bibliothek\":" + JsonText(path) +
            ",\"runden\":" + N(library.rounds) + ",\"antworten\":" + N(library.answers) +
            ",\"richtig\":" + N(library.right) + ",\"sekunden\":" + N(library.seconds) +
            ",\"zuletzt\":\"" + library.last_day + "\",\"tage\":{";
    bool first_day = true;
    // Each day is a key with the pair right, wrong as its value: "2027-01-04":[12,3].
    for (const auto& [day, counts] : library.days) {
      html += std::string(first_day ? "" : ",") + "\"" + day + "\":[" + N(counts.right) + "," +
              N(counts.wrong) + "]";
      first_day = false;
    }
    html += "}}";
    first = false;
  }
  html += "],\n\"fehler\":[";
  // The flag is set again before each list, or the list would begin with a comma.
  first = true;
  for (const RecordTotals* record : worst) {
    html += std::string(first ? "" : ",") + "{\"bibliothek\":" + JsonText(record->library) +
            ",\"datensatz\":" + N(record->record) + ",\"frage\":" + JsonText(record->question) +
            ",\"falsch\":" + N(record->wrong) + ",\"gefragt\":" + N(record->asked) +
            ",\"antworten\":[";
    bool first_answer = true;
    // The same limit of five as in the table; each answer is a pair of text and count.
    for (const auto& [answer, count] : FrequentWrongAnswers(*record, 5)) {
      html += std::string(first_answer ? "" : ",") + "[" + JsonText(answer) + "," + N(count) + "]";
      first_answer = false;
    }
    html += "]}";
    first = false;
  }
  html += "],\n\"sicher\":[";
  first = true;
  for (const RecordTotals* record : sure) {
    html += std::string(first ? "" : ",") + "{\"bibliothek\":" + JsonText(record->library) +
            ",\"datensatz\":" + N(record->record) + ",\"frage\":" + JsonText(record->question) +
            "}";
    first = false;
  }
  html += "]}\n</script>\n</body>\n</html>\n";
  return html;
}

// Runs the whole sequence on fresh totals: choices, history lines, open rounds, log rounds, page.
std::string HistoryReportHtml(std::string_view history, std::string_view old_history,
                              std::string_view log, const ReportChoices& choices) {
  HistoryReport report;
  // Has to come before the parsing, since AddToReport filters each line by these choices.
  report.choices = choices;
  // The old history goes first because order matters: the last three askings of a record are the
  // last three added, and a round is closed by the lines that follow its start.
  for (std::string_view bytes : {old_history, history}) {
    const HistoryReadCounts counts =
        ParseHistory(bytes, [&](const HistoryLine& line) { AddToReport(report, line); });
    // Summed over both histories, so the report shows one number of skipped lines.
    report.read.lines += counts.lines;
    report.read.skipped += counts.skipped;
  }
  FinishReport(report);
  // Comes after both histories, as the earliest line of the two decides which of the log's
  // sessions still count.
  AddLogRounds(report, ReadLogRounds(log));
  return ReportHtml(report);
}
