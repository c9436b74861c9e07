// The rounds of the run log LERNOX.LOG, which the report counts for the days before the
// history began: each session's start date and time, the library learned, and the counts the
// log writes at a round's end.
#include <charconv>
#include <string>

#include "history/history_report.h"
#include "platform/cp437.h"

namespace {

// On a match `rest` becomes the text after the prefix without spaces at either end, still a view
// into the line; otherwise it is left alone.
bool TakeAfter(std::string_view line, std::string_view prefix, std::string_view& rest) {
  if (!line.starts_with(prefix)) return false;
  rest = line.substr(prefix.size());
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
  return true;
}

// Reads the leading digits and stops at the first other character. Text that does not begin with a
// number, or a number too large for an int, gives 0.
int NumberOf(std::string_view text) {
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace

// Day, time and library carry over from line to line until a new one is read, so the rounds of one
// session share its start.
LogContents ReadLogRounds(std::string_view log_bytes) {
  LogContents log;
  std::string day = "0000-00-00", time = "00:00:00";
  LogRound round;
  std::size_t pos = 0;
  while (pos < log_bytes.size()) {
    std::size_t end = log_bytes.find('\n', pos);
    // A last line without a line feed is still read.
    if (end == std::string_view::npos) end = log_bytes.size();
    std::string_view line = log_bytes.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view rest;
    if (TakeAfter(line, "Start der Sitzung am:", rest)) {
      // dd.mm.yyyy
      if (rest.size() == 10 && rest[2] == '.' && rest[5] == '.')
        day = std::string(rest.substr(6, 4)) + "-" + std::string(rest.substr(3, 2)) + "-" +
              std::string(rest.substr(0, 2));
    } else if (TakeAfter(line, "Start der Sitzung um:", rest)) {
      if (rest.size() == 8) time.assign(rest);
      // Joins the time with the day read before it, so the date line has to come first.
      log.sessions.push_back(day + "T" + time);
    } else if (TakeAfter(line, "Bibliothek:", rest)) {
      round.library = Cp437ToUtf8(rest);
    } else if (TakeAfter(line, "Richtig    :", rest)) {
      round.right = NumberOf(rest);
    } else if (TakeAfter(line, "Falsch     :", rest)) {
      round.wrong = NumberOf(rest);
    } else if (TakeAfter(line, "Zeit       :", rest)) {
      // This line completes a round; the counts must have been read by now.
      round.seconds = NumberOf(rest);
      round.started = day + "T" + time;
      log.rounds.push_back(round);
      // The library stays for the next round, but the counts are cleared so that a missing line
      // does not repeat old numbers.
      round.right = round.wrong = round.seconds = 0;
    }
  }
  return log;
}
