// Reading one record into the record buffer and finding its separator and end slots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/library_fixture.h"

namespace {

using ReadRecordTest = LibraryTest;

const std::vector<std::string> kLibrary = {"Vokabeln Englisch",  // 1
                                           "  (  ",
                                           "  Haus ",
                                           " # ",
                                           " house",
                                           "home  ",
                                           " ) ",        // 2..7
                                           "free text",  // 8
                                           "(",
                                           "Baum",
                                           "#",
                                           "tree",
                                           ")",  // 9..13
                                           "(",
                                           "Frage",
                                           "#",
                                           "noch Frage",
                                           "#",
                                           "",
                                           "Antwort",
                                           ")"};  // 14..21

std::vector<std::string> Slots(int first, int last) {
  return std::vector<std::string>(RecordBuffer.begin() + first, RecordBuffer.begin() + last + 1);
}

TEST_F(ReadRecordTest, FillsTheBufferWithStrippedLinesAndEmptiesTheRest) {
  std::string path = WriteLibrary(CrLfLines(kLibrary));
  for (std::string& slot : RecordBuffer) slot = "alt";
  ReadRecord(path, 2, 7, RecordBuffer, RecordSourceBuffer);
  EXPECT_EQ(Slots(1, 6), (std::vector<std::string>{"(", "Haus", "#", "house", "home", ")"}));
  EXPECT_EQ(Slots(7, 300), std::vector<std::string>(294));
  EXPECT_EQ(RecordBuffer[0], "alt") << "slot 0 is not used";

  int separator_slot = -1, end_slot = -1;
  FindRecordMarkers(RecordBuffer, separator_slot, end_slot);
  EXPECT_EQ(separator_slot, 3);
  EXPECT_EQ(end_slot, 6);
}

TEST_F(ReadRecordTest, TheLaterOfTwoSeparatorsIsTheOneFound) {
  std::string path = WriteLibrary(CrLfLines(kLibrary));
  ValidateLibrary(path);
  ASSERT_EQ(RecordIndex[3], "14 21 0");
  ReadRecord(path, RecordStartLine(RecordIndex[3]), RecordEndLine(RecordIndex[3]), RecordBuffer,
             RecordSourceBuffer);
  int separator_slot = 0, end_slot = 0;
  FindRecordMarkers(RecordBuffer, separator_slot, end_slot);
  EXPECT_EQ(separator_slot, 5);
  EXPECT_EQ(end_slot, 8);
  EXPECT_EQ(RecordBuffer[6], "") << "a blank answer line";
}

TEST_F(ReadRecordTest, AnEmptyBufferHasNoMarkers) {
  int separator_slot = -1, end_slot = -1;
  FindRecordMarkers(RecordBuffer, separator_slot, end_slot);
  EXPECT_EQ(separator_slot, 0);
  EXPECT_EQ(end_slot, 0);
}

TEST_F(ReadRecordTest, LinesMissingSinceTheValidationStayEmpty) {
  std::string path = WriteLibrary(CrLfLines(kLibrary));
  ValidateLibrary(path);
  WriteLibrary(CrLfLines({"Vokabeln Englisch", "(", "Haus", "#"}));
  ReadRecord(path, 2, 7, RecordBuffer, RecordSourceBuffer);
  EXPECT_EQ(Slots(1, 5), (std::vector<std::string>{"(", "Haus", "#", "", ""}));
  EXPECT_EQ(backend.Polls(PollKind::kKeyboard), 0);
}

}  // namespace
