// The learning history VERLAUF.CSV in the installation directory: one line for every judged
// answer and for the start and the end of every round, which the report reads back.
//
// The file is UTF-8 without a byte order mark, lines end in LF, fields are quoted as RFC 4180
// says (a field holding a comma, a quote, CR or LF is quoted, a quote in it doubled). The header
// line is kHistoryHeader; its fields:
//   art         "antwort" for a judged answer, "start" for a round's start, "ende" for its end
//   zeit        local time with its offset, 2027-01-04T10:15:00+01:00
//   bibliothek  the library's full DOS path (C:\LERNOX\BIB\VOKABELN.BIB), in UTF-8
//   pfad        the library's host path
//   datensatz   the record's number from 1
//   frage       the record's first question line as the library holds it, in UTF-8
//   eingabe     the typed answer, in UTF-8
//   richtig     1 or 0
//   modus       the question mode as the setting holds it
//   ms          milliseconds from the question shown to Enter
//   anzahl      start and ende: the number of records of the library
// A start or ende line leaves datensatz, frage, eingabe, richtig and ms empty; an antwort line
// leaves anzahl empty.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kHistoryFileName = "VERLAUF.CSV";
// Where the history moves once it has reached kHistoryRotateBytes; the one before is dropped.
inline constexpr std::string_view kOldHistoryFileName = "VERLAUF.1.CSV";
inline constexpr int64_t kHistoryRotateBytes = 64 * 1024 * 1024;
inline constexpr std::string_view kHistoryHeader =
    "art,zeit,bibliothek,pfad,datensatz,frage,eingabe,richtig,modus,ms,anzahl";

enum class HistoryKind { kAnswer, kStart, kEnd };

// One line of the history; every text in UTF-8.
struct HistoryLine {
  HistoryKind kind = HistoryKind::kAnswer;
  std::string time;       // 2027-01-04T10:15:00+01:00
  std::string library;    // the DOS path
  std::string host_path;  // the host path
  int record = 0;         // antwort: from 1
  std::string question;   // antwort: the first question line
  std::string answer;     // antwort: as typed
  bool right = false;     // antwort
  std::string mode;
  int64_t answer_ms = 0;  // antwort
  int record_count = 0;   // start and ende
};

// The line as the file holds it, with its LF.
std::string HistoryCsvLine(const HistoryLine& line);
// One line's text without its line end (the fields may hold line ends inside quotes); false,
// leaving `line` undefined, for a line that is not a well-formed history line.
bool ParseHistoryLine(std::string_view text, HistoryLine& line);

// What a read found besides its lines: how many it handed out and how many it skipped as
// malformed (a hand edit, a torn last line without its LF). Header lines count as neither.
struct HistoryReadCounts {
  int64_t lines = 0;
  int64_t skipped = 0;
};
// Every well-formed line of a history's bytes in file order, handed to `take` in one HistoryLine
// that is reused from line to line.
using HistoryLineTaker = std::function<void(const HistoryLine&)>;
HistoryReadCounts ParseHistory(std::string_view bytes, const HistoryLineTaker& take);
// The same for the file a DOS path names, read through the DOS services in blocks; false when
// it cannot be opened (counts then zero). No line of it is ever fatal: it arms the DOS error
// trap itself and disarms it before it returns.
bool ReadHistoryFile(std::string_view dos_path, const HistoryLineTaker& take,
                     HistoryReadCounts& counts);

// The seconds since 1970-01-01T00:00:00 UTC of a history time; false for a time not in the form.
bool HistoryTimeSeconds(std::string_view time, int64_t& seconds);

// Days since 1970-01-01 of a date in the form 2027-01-04; false for another text. And back.
bool HistoryDayNumber(std::string_view day, int64_t& number);
std::string HistoryDayText(int64_t number);

// Appends a line to InstallDir's history with one write, unless LX_VERLAUF=0 switched the
// history off; a new file begins with the header line. A failure is never reported: the history
// must not stop a round.
void AppendHistoryLine(const HistoryLine& line);
