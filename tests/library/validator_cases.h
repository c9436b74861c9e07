// The table of library files with the first fault the validation finds in each: its message, the
// distance of the message's characters, the record count and the multi-line flag it leaves. The
// validator's tests show each on the message line; the check command prints each.
#pragma once

#include <string>
#include <vector>

#include "library/library_fixture.h"

namespace validator_cases {

using Lines = std::vector<std::string>;

// One record with `questions` question lines and `answers` answer lines.
inline Lines Record(int questions, int answers) {
  return Join({{"("}, Copies(questions, "Frage"), {"#"}, Copies(answers, "Antwort"), {")"}});
}

// `count` records of one question line and one answer line each, five lines a record.
inline Lines Records(int count) {
  Lines lines;
  for (int i = 0; i < count; ++i)
    for (const char* line : {"(", "Frage", "#", "Antwort", ")"}) lines.push_back(line);
  return lines;
}

struct ValidatorCase {
  const char* name;
  std::string file;     // the library's bytes
  const char* message;  // "" when the library is valid
  int dx;
  int record_count;
  int multi_line_flag;
  int line = 0;  // the line the fault is found on, 0 when it concerns the whole file
};

inline std::vector<ValidatorCase> Cases() {
  const Lines one = Record(1, 1);
  return {
      {"EmptyFile", "", "ERROR: Bibliothek ist vermutlich leer ?", 10, 0, 0},
      // What an editor saves for an empty UTF-8 text with a byte order mark.
      {"ByteOrderMarkAlone", "\xEF\xBB\xBF", "ERROR: Bibliothek ist vermutlich leer ?", 10, 0, 0},
      {"Lines32767", CrLfLines(Join({{"Frage"}, Copies(32766, "x")})),
       "ERROR: Bibliothek hat mehr wie 32768 Zeilen !", 10, 0, 0, 32767},
      {"Lines32766Valid", CrLfLines(Join({{"G"}, Records(6553)})), "", 10, 6553, 0},
      {"EmptyFirstLine", CrLfLines(Join({{""}, one})),
       "ERROR: Globale Frage ist nicht in der ersten Zeile !", 10, 0, 0, 1},
      {"BlankFirstLine", CrLfLines(Join({{"    "}, one})),
       "ERROR: Globale Frage ist nicht in der ersten Zeile !", 10, 0, 0, 1},
      {"FirstLineOpens", CrLfLines(Join({{"(Frage"}, one})),
       "ERROR: Globale Frage darf nicht mit (, ), oder # beginnen !", 10, 0, 0, 1},
      {"FirstLineCloses", CrLfLines(Join({{")"}, one})),
       "ERROR: Globale Frage darf nicht mit (, ), oder # beginnen !", 10, 0, 0, 1},
      {"FirstLineSeparator", CrLfLines(Join({{"#1"}, one})),
       "ERROR: Globale Frage darf nicht mit (, ), oder # beginnen !", 10, 0, 0, 1},
      {"FourteenQuestionLines", CrLfLines(Join({{"G"}, one, Record(14, 1)})), "", 10, 2, 1},
      {"FifteenQuestionLines", CrLfLines(Join({{"G"}, one, one, Record(15, 1), one})),
       "ERROR: Frage in Datensatz: 3 hat mehr wie 14 Zeilen !", 10, 3, 1, 28},
      {"NoSeparator", CrLfLines(Join({{"G"}, one, {"(", "Frage", "Antwort", ")"}})),
       "ERROR: Datensatz: 2 hat keinen Frage-Antwort-Trenner # !", 10, 2, 0, 10},
      {"StrayEndAfterClosedRecord", CrLfLines(Join({{"G"}, one, one, {"", ")"}, one})),
       "ERROR: Datensatz: 2 hat keinen Frage-Antwort-Trenner # !", 10, 2, 0, 13},
      {"NoQuestionLine", CrLfLines(Join({{"G"}, {"(", "#", "Antwort", ")"}})),
       "ERROR: Keine Frage in Datensatz: 1 gefunden !", 10, 1, 0, 3},
      {"AnswerLines254", CrLfLines(Join({{"G"}, Record(1, 254)})), "", 10, 1, 1},
      {"AnswerLines255", CrLfLines(Join({{"G"}, one, Record(1, 255)})),
       "ERROR: Antwort in Datensatz: 2 hat mehr wie 254 Zeilen !", 10, 2, 1, 265},
      {"NoAnswerLine", CrLfLines(Join({{"G"}, one, one, one, {"(", "Frage", "#", ")"}})),
       "ERROR: Keine Antwort in Datensatz: 4 gefunden !", 10, 4, 0, 20},
      {"StartsAndEndsUnequal", CrLfLines(Join({{"G"}, one, {"(", "Frage", "#", "Antwort"}})),
       "ERROR: Anzahl (-Datensatzanfang und Datensatzende-) ungleich !", 10, 2, 0},
      {"FirstLineButNoRecord", CrLfLines({"Vokabeln", "", "freier Text"}),
       "ERROR: Keine Fragen/Antworten in der Bibliothek gefunden !", 10, 0, 0},
      {"MarkersWithBlanks", CrLfLines({"G", "  (", "Frage", " #  ", "Antwort", ")   "}), "", 10, 1,
       0},
      {"MarkerWithTextIsALine", CrLfLines({"G", "(", "(Haus", "#", ")Antwort", "#x", ")"}), "", 10,
       1, 1},
      {"TabIsNoBlank", CrLfLines({"G", "(", "Frage", "\t#", "Antwort", ")"}),
       "ERROR: Datensatz: 1 hat keinen Frage-Antwort-Trenner # !", 10, 1, 0, 6},
      {"FreeTextBetweenRecords", CrLfLines(Join({{"G", "Kapitel 1"}, one, {"", "Kapitel 2"}, one})),
       "", 10, 2, 0},
      {"BlankThenOpenInFirstLine", CrLfLines({" (", "Frage", "#", "Antwort", ")"}), "", 10, 1, 0},
      {"TwoSeparators", CrLfLines({"G", "(", "Frage", "#", "mehr Frage", "#", "Antwort", ")"}), "",
       10, 1, 1},
      {"TwoQuestionLinesSetFlag", CrLfLines(Join({{"G"}, one, Record(2, 1)})), "", 10, 2, 1},
      {"TwoAnswerLinesSetFlag", CrLfLines(Join({{"G"}, Record(1, 2), one})), "", 10, 2, 1},
      {"LineFeedEnds", "G\n(\nFrage\n#\nAntwort\n)\n", "", 10, 1, 0},
      {"LastLineWithoutEnd", "G\r\n(\r\nFrage\r\n#\r\nAntwort\r\n)", "", 10, 1, 0},
      {"BlankAnswerLineCounts", CrLfLines({"G", "(", "Frage", "#", "", ")"}), "", 10, 1, 0},
  };
}

}  // namespace validator_cases
