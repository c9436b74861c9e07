// The library validator: every check with its exact message and record number, the limits at
// their edges, the marker and line-end forms, and the values it leaves for the main menu.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "library/library_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// One record with `questions` question lines and `answers` answer lines.
Lines Record(int questions, int answers) {
  return Join({{"("}, Copies(questions, "Frage"), {"#"}, Copies(answers, "Antwort"), {")"}});
}

// `count` records of one question line and one answer line each, five lines a record.
Lines Records(int count) {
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
};

std::vector<ValidatorCase> Cases() {
  const Lines one = Record(1, 1);
  return {
      {"EmptyFile", "", "ERROR: Bibliothek ist vermutlich leer ?", 10, 0, 0},
      {"Lines32767", CrLfLines(Join({{"Frage"}, Copies(32766, "x")})),
       "ERROR: Bibliothek hat mehr wie 32768 Zeilen !", 10, 0, 0},
      {"Lines32766Valid", CrLfLines(Join({{"G"}, Records(6553)})), "", 10, 6553, 0},
      {"EmptyFirstLine", CrLfLines(Join({{""}, one})),
       "ERROR: Globale Frage ist nicht in der ersten Zeile !", 10, 0, 0},
      {"BlankFirstLine", CrLfLines(Join({{"    "}, one})),
       "ERROR: Globale Frage ist nicht in der ersten Zeile !", 10, 0, 0},
      {"FirstLineOpens", CrLfLines(Join({{"(Frage"}, one})),
       "ERROR: Globale Frage darf nicht mit (, ), oder # beginnen !", 10, 0, 0},
      {"FirstLineCloses", CrLfLines(Join({{")"}, one})),
       "ERROR: Globale Frage darf nicht mit (, ), oder # beginnen !", 10, 0, 0},
      {"FirstLineSeparator", CrLfLines(Join({{"#1"}, one})),
       "ERROR: Globale Frage darf nicht mit (, ), oder # beginnen !", 10, 0, 0},
      {"FourteenQuestionLines", CrLfLines(Join({{"G"}, one, Record(14, 1)})), "", 10, 2, 1},
      {"FifteenQuestionLines", CrLfLines(Join({{"G"}, one, one, Record(15, 1), one})),
       "ERROR: Frage in Datensatz: 3 hat mehr wie 14 Zeilen !", 10, 3, 1},
      {"NoSeparator", CrLfLines(Join({{"G"}, one, {"(", "Frage", "Antwort", ")"}})),
       "ERROR: Datensatz: 2 hat keinen Frage-Antwort-Trenner # !", 10, 2, 0},
      {"StrayEndAfterClosedRecord", CrLfLines(Join({{"G"}, one, one, {"", ")"}, one})),
       "ERROR: Datensatz: 2 hat keinen Frage-Antwort-Trenner # !", 10, 2, 0},
      {"NoQuestionLine", CrLfLines(Join({{"G"}, {"(", "#", "Antwort", ")"}})),
       "ERROR: Keine Frage in Datensatz: 1 gefunden !", 10, 1, 0},
      {"AnswerLines254", CrLfLines(Join({{"G"}, Record(1, 254)})), "", 10, 1, 1},
      {"AnswerLines255", CrLfLines(Join({{"G"}, one, Record(1, 255)})),
       "ERROR: Antwort in Datensatz: 2 hat mehr wie 254 Zeilen !", 10, 2, 1},
      {"NoAnswerLine", CrLfLines(Join({{"G"}, one, one, one, {"(", "Frage", "#", ")"}})),
       "ERROR: Keine Antwort in Datensatz: 4 gefunden !", 10, 4, 0},
      {"StartsAndEndsUnequal", CrLfLines(Join({{"G"}, one, {"(", "Frage", "#", "Antwort"}})),
       "ERROR: Anzahl (-Datensatzanfang und Datensatzende-) ungleich !", 10, 2, 0},
      {"FirstLineButNoRecord", CrLfLines({"Vokabeln", "", "freier Text"}),
       "ERROR: Keine Fragen/Antworten in der Bibliothek gefunden !", 10, 0, 0},
      {"MarkersWithBlanks", CrLfLines({"G", "  (", "Frage", " #  ", "Antwort", ")   "}), "", 10, 1,
       0},
      {"MarkerWithTextIsALine", CrLfLines({"G", "(", "(Haus", "#", ")Antwort", "#x", ")"}), "", 10,
       1, 1},
      {"TabIsNoBlank", CrLfLines({"G", "(", "Frage", "\t#", "Antwort", ")"}),
       "ERROR: Datensatz: 1 hat keinen Frage-Antwort-Trenner # !", 10, 1, 0},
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

class ValidatorTable : public LibraryTest, public ::testing::WithParamInterface<ValidatorCase> {};

TEST_P(ValidatorTable, ReportsTheFirstFault) {
  const ValidatorCase& c = GetParam();
  ValidateLibrary(WriteLibrary(c.file));
  // The longest message runs past the right edge of the box, up to the edge of the screen.
  int left_over = 0;
  for (int y = message_watch::kTop; y <= message_watch::kBottom; ++y)
    for (int x = message_watch::kRight + 1; x < 640; ++x) left_over += PixelAttribute(x, y) != 0;
  EXPECT_EQ(left_over, 0) << "pixels of the message stay right of its box";
  std::string message = c.message;
  if (message.empty()) {
    EXPECT_EQ(LibraryStatus, kLibraryValid);
    EXPECT_EQ(backend.Polls(PollKind::kKeyboard), 0) << "a valid library shows no message";
  } else {
    EXPECT_EQ(LibraryStatus, kLibraryFaulty);
    ASSERT_EQ(backend.Polls(PollKind::kKeyboard), 1) << "one message, waiting for a key";
    EXPECT_EQ(backend.TonesHz(), std::vector<int>{450});
    EXPECT_TRUE(message_watch::shown == message_watch::ErrorMessageLook(message, c.dx))
        << "the message line does not show \"" << message << "\"";
    EXPECT_EQ(message_watch::MessageLine(), std::vector<uint8_t>(message_watch::shown.size(), 0))
        << "the box is gone after the key";
  }
  EXPECT_EQ(RecordCount, c.record_count);
  EXPECT_EQ(MultiLineFlag, c.multi_line_flag);
}

INSTANTIATE_TEST_SUITE_P(Library, ValidatorTable, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<ValidatorCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

using Validator = LibraryTest;

TEST_F(Validator, MissingFileAsksToCreateItWithNarrowerCharacters) {
  ValidateLibrary(DosPath("FEHLT.BIB"));
  EXPECT_EQ(LibraryStatus, kLibraryFaulty);
  ASSERT_EQ(backend.Polls(PollKind::kKeyboard), 1);
  EXPECT_TRUE(message_watch::shown ==
              message_watch::ErrorMessageLook(
                  "ERROR: Zuerst die Bibliothek mit 'Bibliothek Editieren' anlegen !", 9));
  EXPECT_FALSE(message_watch::shown ==
               message_watch::ErrorMessageLook(
                   "ERROR: Zuerst die Bibliothek mit 'Bibliothek Editieren' anlegen !", 10));
}

// A directory, a FIFO, a device and a socket are no library file: the first check says so,
// without waiting for a FIFO's writer or reading a device without end.
TEST_F(Validator, WhatIsNoOrdinaryFileIsNoLibraryFile) {
  std::filesystem::create_directory(dir.File("KURS.BIB"));
  mkfifo(dir.File("FIFO.BIB").c_str(), 0600);
  std::filesystem::create_symlink("/dev/zero", dir.File("ZERO.BIB"));
  int polls = 0;
  for (const char* name : {"KURS.BIB", "FIFO.BIB", "ZERO.BIB"}) {
    SCOPED_TRACE(name);
    ValidateLibrary(DosPath(name));
    EXPECT_EQ(LibraryStatus, kLibraryFaulty);
    ASSERT_EQ(backend.Polls(PollKind::kKeyboard), ++polls);
    EXPECT_TRUE(message_watch::shown ==
                message_watch::ErrorMessageLook(
                    "ERROR: Zuerst die Bibliothek mit 'Bibliothek Editieren' anlegen !", 9));
  }
}

TEST_F(Validator, TheComparisonSeesTheText) {
  EXPECT_FALSE(message_watch::ErrorMessageLook("ERROR: Datensatz: 2", 10) ==
               message_watch::ErrorMessageLook("ERROR: Datensatz:2", 10));
}

TEST_F(Validator, KeepsTheGlobalQuestionAsReadAndTheCountOfAnEarlierFailure) {
  std::string path = WriteLibrary(CrLfLines({"  Vokabeln Englisch  ", "(", "Haus", "#", "house",
                                             "home", ")", "(", "Baum", "#", "tree", ")"}));
  ValidateLibrary(path);
  EXPECT_EQ(LibraryStatus, kLibraryValid);
  EXPECT_EQ(GlobalQuestion, "  Vokabeln Englisch  ");
  EXPECT_EQ(RecordCount, 2);
  EXPECT_EQ(MultiLineFlag, 1);

  // A failure before the structure pass leaves the count; the flag starts afresh.
  ValidateLibrary(WriteLibrary(CrLfLines({"#Vokabeln", "(", "Haus", "#", "house", ")"})));
  EXPECT_EQ(LibraryStatus, kLibraryFaulty);
  EXPECT_EQ(RecordCount, 2);
  EXPECT_EQ(MultiLineFlag, 0);
  EXPECT_EQ(GlobalQuestion, "#Vokabeln");
}

TEST_F(Validator, TheSameFaultyFileShowsTheSameMessageAgain) {
  std::string path = WriteLibrary(CrLfLines({"G", "(", "#", "a", ")"}));
  ValidateLibrary(path);
  std::vector<uint8_t> first = message_watch::shown;
  ValidateLibrary(path);
  EXPECT_EQ(backend.Polls(PollKind::kKeyboard), 2);
  EXPECT_TRUE(first == message_watch::shown);
  EXPECT_TRUE(first ==
              message_watch::ErrorMessageLook("ERROR: Keine Frage in Datensatz: 1 gefunden !", 10));
}

TEST_F(Validator, UmlautsAndTheOtherCodePageBytesAreOrdinaryText) {
  ValidateLibrary(
      WriteLibrary(CrLfLines({"Hauptst\x84"
                              "dte",
                              "(", "\x99sterreich", "#", "Wien", ")"})));
  EXPECT_EQ(LibraryStatus, kLibraryValid);
  EXPECT_EQ(GlobalQuestion,
            "Hauptst\x84"
            "dte");
}

}  // namespace
