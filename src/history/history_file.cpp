// The one writer and the one reader of the learning history's lines: a line's CSV form, its
// parse, and the file read line by line with every malformed line skipped and counted.
#include <array>
#include <charconv>
#include <string>

#include "history/history.h"
#include "platform/platform.h"
#include "settings/settings.h"

namespace {

constexpr std::size_t kFieldCount = 11;
constexpr std::string_view kAnswerWord = "antwort", kStartWord = "start", kEndWord = "ende";

void AppendField(std::string& out, std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += field;
    return;
  }
  out += '"';
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// Splits a CSV line into fields, quotes removed; false when it is not well formed (a quote
// inside an unquoted field, text after a closing quote, an open quote at the end).
bool SplitFields(std::string_view text, std::array<std::string, kFieldCount>& fields,
                 std::size_t& count) {
  count = 0;
  std::size_t pos = 0;
  while (true) {
    if (count == kFieldCount) return false;
    std::string& field = fields[count++];
    field.clear();
    if (pos < text.size() && text[pos] == '"') {
      ++pos;
      while (true) {
        const std::size_t quote = text.find('"', pos);
        if (quote == std::string_view::npos) return false;
        field.append(text.substr(pos, quote - pos));
        pos = quote + 1;
        if (pos < text.size() && text[pos] == '"') {
          field += '"';
          ++pos;
          continue;
        }
        break;
      }
      if (pos == text.size()) return true;
      if (text[pos] != ',') return false;
      ++pos;
    } else {
      std::size_t comma = text.find(',', pos);
      if (comma == std::string_view::npos) comma = text.size();
      const std::string_view plain = text.substr(pos, comma - pos);
      if (plain.find('"') != std::string_view::npos) return false;
      field.assign(plain);
      if (comma == text.size()) return true;
      pos = comma + 1;
    }
  }
}

template <typename Number>
bool ParseNumber(const std::string& text, Number& value) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= 0;
}

bool TwoDigits(std::string_view text, std::size_t at, int& value) {
  if (at + 2 > text.size() || text[at] < '0' || text[at] > '9' || text[at + 1] < '0' ||
      text[at + 1] > '9')
    return false;
  value = (text[at] - '0') * 10 + (text[at + 1] - '0');
  return true;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t year, int month, int day) {
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t year_of_era = year - era * 400;
  const int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

// A read of history lines: the one HistoryLine it hands out keeps its storage from line to line.
struct LineParser {
  HistoryLine line;
  std::string pending;    // a line whose quoted field goes on past its LF
  int pending_lines = 0;  // the file's lines in it
  HistoryReadCounts counts;
};

// A quoted field of the program's own spans a line end only in a host path that holds one; a
// quote left open longer is a hand edit, and the lines after it are lines of their own again.
constexpr int kMostLinesOfALine = 4;

bool OddQuotes(std::string_view text) {
  std::size_t quotes = 0;
  for (char c : text) quotes += c == '"';
  return quotes % 2 == 1;
}

void TakeWholeLine(LineParser& parser, std::string_view whole, const HistoryLineTaker& take) {
  if (!whole.empty() && whole.back() == '\r') whole.remove_suffix(1);
  if (whole == kHistoryHeader) return;
  if (ParseHistoryLine(whole, parser.line)) {
    ++parser.counts.lines;
    take(parser.line);
  } else {
    ++parser.counts.skipped;
  }
}

void TakeFileLine(LineParser& parser, std::string_view text, const HistoryLineTaker& take);

// The open quote of the pending line's first line was a hand edit: that line is skipped and the
// lines after it are read on their own.
void SkipFirstPendingLine(LineParser& parser, const HistoryLineTaker& take) {
  ++parser.counts.skipped;
  const std::size_t first_end = parser.pending.find('\n');
  std::string rest = first_end == std::string::npos ? "" : parser.pending.substr(first_end + 1);
  parser.pending.clear();
  if (first_end == std::string::npos) return;
  std::size_t pos = 0;
  while (true) {
    const std::size_t end = rest.find('\n', pos);
    TakeFileLine(parser, std::string_view(rest).substr(pos, end - pos), take);
    if (end == std::string::npos) break;
    pos = end + 1;
  }
}

// Takes one line of the file without its LF; a line inside an open quote waits for the next.
void TakeFileLine(LineParser& parser, std::string_view text, const HistoryLineTaker& take) {
  if (parser.pending.empty()) {
    if (!OddQuotes(text)) return TakeWholeLine(parser, text, take);
    parser.pending.assign(text);
    parser.pending_lines = 1;
    return;
  }
  parser.pending += '\n';
  parser.pending.append(text);
  ++parser.pending_lines;
  if (OddQuotes(parser.pending)) {
    if (parser.pending_lines < kMostLinesOfALine) return;
  } else if (ParseHistoryLine(parser.pending, parser.line)) {
    ++parser.counts.lines;
    take(parser.line);
    parser.pending.clear();
    return;
  }
  SkipFirstPendingLine(parser, take);
}

// The file's end, after a last line without its LF when `torn`: a quote still open was a hand
// edit too.
void FinishFile(LineParser& parser, bool torn, const HistoryLineTaker& take) {
  while (!parser.pending.empty()) SkipFirstPendingLine(parser, take);
  if (torn) ++parser.counts.skipped;
}

}  // namespace

std::string HistoryCsvLine(const HistoryLine& line) {
  const bool answer = line.kind == HistoryKind::kAnswer;
  std::string out;
  out.reserve(128 + line.library.size() + line.host_path.size() + line.question.size() +
              line.answer.size());
  out += answer ? kAnswerWord : line.kind == HistoryKind::kStart ? kStartWord : kEndWord;
  out += ',';
  AppendField(out, line.time);
  out += ',';
  AppendField(out, line.library);
  out += ',';
  AppendField(out, line.host_path);
  out += ',';
  if (answer) out += std::to_string(line.record);
  out += ',';
  if (answer) AppendField(out, line.question);
  out += ',';
  if (answer) AppendField(out, line.answer);
  out += ',';
  if (answer) out += line.right ? '1' : '0';
  out += ',';
  AppendField(out, line.mode);
  out += ',';
  if (answer) out += std::to_string(line.answer_ms);
  out += ',';
  if (!answer) out += std::to_string(line.record_count);
  out += '\n';
  return out;
}

bool HistoryTimeSeconds(std::string_view time, int64_t& seconds) {
  // 2027-01-04T10:15:00+01:00
  int century = 0, year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  int offset_hours = 0, offset_minutes = 0;
  if (time.size() != 25 || !TwoDigits(time, 0, century) || !TwoDigits(time, 2, year) ||
      time[4] != '-' || !TwoDigits(time, 5, month) || time[7] != '-' || !TwoDigits(time, 8, day) ||
      time[10] != 'T' || !TwoDigits(time, 11, hour) || time[13] != ':' ||
      !TwoDigits(time, 14, minute) || time[16] != ':' || !TwoDigits(time, 17, second) ||
      (time[19] != '+' && time[19] != '-') || !TwoDigits(time, 20, offset_hours) ||
      time[22] != ':' || !TwoDigits(time, 23, offset_minutes))
    return false;
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60 ||
      offset_hours > 23 || offset_minutes > 59)
    return false;
  const int64_t offset = (offset_hours * 60 + offset_minutes) * 60 * (time[19] == '-' ? -1 : 1);
  seconds = DaysFromCivil(century * 100 + year, month, day) * 86400 + hour * 3600 + minute * 60 +
            second - offset;
  return true;
}

bool HistoryDayNumber(std::string_view day, int64_t& number) {
  int century = 0, year = 0, month = 0, day_of_month = 0;
  if (day.size() != 10 || !TwoDigits(day, 0, century) || !TwoDigits(day, 2, year) ||
      day[4] != '-' || !TwoDigits(day, 5, month) || day[7] != '-' ||
      !TwoDigits(day, 8, day_of_month) || month < 1 || month > 12 || day_of_month < 1 ||
      day_of_month > 31)
    return false;
  number = DaysFromCivil(century * 100 + year, month, day_of_month);
  return true;
}

std::string HistoryDayText(int64_t number) {
  // The inverse of DaysFromCivil.
  const int64_t z = number + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t day_of_era = z - era * 146097;
  const int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const int64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const int64_t month_index = (5 * day_of_year + 2) / 153;
  const int64_t day = day_of_year - (153 * month_index + 2) / 5 + 1;
  const int64_t month = month_index < 10 ? month_index + 3 : month_index - 9;
  const int64_t year = year_of_era + era * 400 + (month <= 2);
  const auto padded = [](int64_t value, std::size_t width) {
    std::string digits = std::to_string(value);
    return std::string(width > digits.size() ? width - digits.size() : 0, '0') + digits;
  };
  return padded(year, 4) + "-" + padded(month, 2) + "-" + padded(day, 2);
}

bool ParseHistoryLine(std::string_view text, HistoryLine& line) {
  thread_local std::array<std::string, kFieldCount> fields;
  std::size_t count = 0;
  if (!SplitFields(text, fields, count) || count != kFieldCount) return false;
  const std::string& kind = fields[0];
  if (kind == kAnswerWord)
    line.kind = HistoryKind::kAnswer;
  else if (kind == kStartWord)
    line.kind = HistoryKind::kStart;
  else if (kind == kEndWord)
    line.kind = HistoryKind::kEnd;
  else
    return false;
  int64_t seconds = 0;
  if (!HistoryTimeSeconds(fields[1], seconds) || fields[2].empty()) return false;
  line.time.swap(fields[1]);
  line.library.swap(fields[2]);
  line.host_path.swap(fields[3]);
  line.mode.swap(fields[8]);
  if (line.kind == HistoryKind::kAnswer) {
    if (!ParseNumber(fields[4], line.record) || line.record < 1 ||
        (fields[7] != "0" && fields[7] != "1") || !ParseNumber(fields[9], line.answer_ms) ||
        !fields[10].empty())
      return false;
    line.question.swap(fields[5]);
    line.answer.swap(fields[6]);
    line.right = fields[7] == "1";
    line.record_count = 0;
  } else {
    for (std::size_t empty : {4, 5, 6, 7, 9})
      if (!fields[empty].empty()) return false;
    if (!ParseNumber(fields[10], line.record_count)) return false;
    line.record = 0;
    line.question.clear();
    line.answer.clear();
    line.right = false;
    line.answer_ms = 0;
  }
  return true;
}

HistoryReadCounts ParseHistory(std::string_view bytes, const HistoryLineTaker& take) {
  LineParser parser;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::size_t end = bytes.find('\n', pos);
    // A last line without its LF was torn by a kill or cut by an editor.
    if (end == std::string_view::npos) break;
    TakeFileLine(parser, bytes.substr(pos, end - pos), take);
    pos = end + 1;
  }
  FinishFile(parser, pos < bytes.size(), take);
  return parser.counts;
}

bool ReadHistoryFile(std::string_view dos_path, const HistoryLineTaker& take,
                     HistoryReadCounts& counts) {
  counts = HistoryReadCounts{};
  DosArmErrorTrap();
  const int handle = DosOpen(dos_path, DosOpenMode::kBinary);
  if (handle == 0) {
    DosDisarmErrorTrap();
    return false;
  }
  // Blocks, not the DOS lines: those end at a CR too, and at a line's longest.
  constexpr std::size_t kBlockBytes = 1 << 20;
  LineParser parser;
  std::string carry;
  while (true) {
    const std::string block = DosReadUpTo(handle, kBlockBytes);
    if (block.empty()) break;
    carry += block;
    std::size_t pos = 0;
    for (std::size_t end; (end = carry.find('\n', pos)) != std::string::npos; pos = end + 1)
      TakeFileLine(parser, std::string_view(carry).substr(pos, end - pos), take);
    carry.erase(0, pos);
  }
  DosClose(handle);
  DosDisarmErrorTrap();
  FinishFile(parser, !carry.empty(), take);
  counts = parser.counts;
  return true;
}

void AppendHistoryLine(const HistoryLine& line) {
  // Without an installation directory (a screen run alone in a test) there is no history.
  if (!DosHistoryKept() || InstallDir.empty()) return;
  std::string header(kHistoryHeader);
  header += '\n';
  DosAppendRecord(InstallDir + std::string(kHistoryFileName), HistoryCsvLine(line), header,
                  InstallDir + std::string(kOldHistoryFileName), kHistoryRotateBytes);
}
