// The library validator: every check with its exact message and record number, the limits at
// their edges, the marker and line-end forms, and the values it leaves for the main menu.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "library/library_fixture.h"
#include "library/validator_cases.h"

namespace {

using validator_cases::Cases;
using validator_cases::ValidatorCase;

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

// The line each fault is about, which a report without a screen names beside the message, and the
// order of the checks, kept although the file is read in one pass: a file too long or with a
// faulty first line reports that whatever its records hold, and keeps the earlier record count.
TEST_F(Validator, NamesTheLineOfTheFaultAndKeepsTheOrderOfTheChecks) {
  struct Case {
    const char* name;
    std::string file;
    std::string message;
    int line;
    int record_count;  // kEarlier: the count of the library before
  };
  using validator_cases::Lines;
  using validator_cases::Record;
  constexpr int kEarlier = 77;
  const Lines one = Record(1, 1);
  const std::vector<Case> cases = {
      {"empty", "", "ERROR: Bibliothek ist vermutlich leer ?", 0, kEarlier},
      {"too long, record 1 without question",
       CrLfLines(Join({{"G", "(", "#", "a", ")"}, Copies(32763, "x")})),
       "ERROR: Bibliothek hat mehr wie 32768 Zeilen !", 32767, kEarlier},
      {"blank first line, record 1 without question", CrLfLines({" ", "(", "#", "a", ")"}),
       "ERROR: Globale Frage ist nicht in der ersten Zeile !", 1, kEarlier},
      {"marker first", CrLfLines(Join({{"#"}, one})),
       "ERROR: Globale Frage darf nicht mit (, ), oder # beginnen !", 1, kEarlier},
      {"15 question lines", CrLfLines(Join({{"G"}, one, Record(15, 1), one})),
       "ERROR: Frage in Datensatz: 2 hat mehr wie 14 Zeilen !", 23, 2},
      {"no separator", CrLfLines({"G", "(", "Frage", "Antwort", ")", "(", "#"}),
       "ERROR: Datensatz: 1 hat keinen Frage-Antwort-Trenner # !", 5, 1},
      {"no question", CrLfLines(Join({{"G"}, one, {"(", "#", "a", ")"}})),
       "ERROR: Keine Frage in Datensatz: 2 gefunden !", 8, 2},
      {"255 answer lines", CrLfLines(Join({{"G"}, Record(1, 255)})),
       "ERROR: Antwort in Datensatz: 1 hat mehr wie 254 Zeilen !", 260, 1},
      {"no answer", CrLfLines({"G", "", "(", "Frage", "#", ")"}),
       "ERROR: Keine Antwort in Datensatz: 1 gefunden !", 6, 1},
      {"unequal", CrLfLines(Join({{"G"}, one, {"("}})),
       "ERROR: Anzahl (-Datensatzanfang und Datensatzende-) ungleich !", 0, 2},
      {"no record", CrLfLines({"G", "Text"}),
       "ERROR: Keine Fragen/Antworten in der Bibliothek gefunden !", 0, 0},
      {"valid", CrLfLines(Join({{"G"}, one})), "", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordCount = kEarlier;
    const LibraryFault fault = CheckAndLoadLibrary(WriteLibrary(c.file));
    EXPECT_EQ(fault.message, c.message);
    EXPECT_EQ(fault.line, c.line);
    EXPECT_EQ(RecordCount, c.record_count);
  }
  EXPECT_EQ(backend.Polls(PollKind::kKeyboard), 0) << "CheckAndLoadLibrary shows nothing";
}
