// Reading one record into the record buffer and finding its separator and end slots.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "library/library_fixture.h"

namespace {

using ReadRecordTest = LibraryTest;

// Leading and trailing blanks, markers included, let the tests show that lines are stripped. The
// last record has two separators and a blank answer line, so its slots differ from those of a
// plain record.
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

// Both bounds are inclusive, hence the + 1 on the end iterator: Slots(7, 300) gives 294 strings.
// The iterators are not range checked, so last must be an existing slot of RecordBuffer.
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
  // Starting from -1 proves that the search writes 0 itself when it finds nothing. Since slot 0
  // holds no record line, 0 cannot be mistaken for a position.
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

// A library validated once its file had settled is read record by record from the places the
// validation kept: the same lines as reading through the file gives, for a start line that lies
// across the end of the file's buffer, in a UTF-8 file with a byte order mark, with LF line ends;
// once the file has changed, its new lines.
TEST_F(ReadRecordTest, RecordsAtTheirKeptPlacesHoldTheLinesAReadThroughFinds) {
  // Line 1 and filler records up to the byte before the buffer's end, then "(" across it.
  std::string crossing = "Vokabeln\r\n";
  int filler = 0;
  while (crossing.size() + 40 < 65535) {
    crossing += "(\r\nFrage " + std::to_string(++filler) + "\r\n#\r\nAntwort\r\n)\r\n";
  }
  crossing += std::string(65535 - crossing.size() - 2, 'x') + "\r\n";
  ASSERT_EQ(crossing.size(), 65535u);
  crossing += "(\r\nGrenze\r\n#\r\nboundary\r\n)\r\n(\r\nLetzte\r\n#\r\nlast\r\n)\r\n";
  const std::string libraries[] = {
      crossing,
      "\xEF\xBB\xBFW\xC3\xB6rter\r\n(\r\nB\xC3\xA4r\r\n#\r\nbear\r\n)\r\n(\r\n"
      "Stra\xC3\x9F"
      "e\r\n#\r\nstreet\r\n)\r\n",
      "Englisch\n(\nHaus\n#\nhouse\n)\n(\nBaum\n#\ntree\n)\n",
  };
  for (const std::string& bytes : libraries) {
    const std::string path = WriteLibrary(bytes);
    // Its times a time step of the file system in the past (50 ms where the test's files lie).
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    ValidateLibrary(path);
    ASSERT_EQ(LibraryStatus, kLibraryValid);
    ASSERT_EQ(RecordStarts.lines.size(), static_cast<size_t>(RecordCount)) << "places kept";
    const RecordStartPlaces kept = RecordStarts;
    for (int record = 1; record <= RecordCount; ++record) {
      const std::string& entry = RecordIndex[static_cast<size_t>(record)];
      RecordStarts = kept;
      ReadRecord(path, RecordStartLine(entry), RecordEndLine(entry), RecordBuffer,
                 RecordSourceBuffer);
      const RecordSlots at_place = RecordBuffer, source_at_place = RecordSourceBuffer;
      RecordStarts = RecordStartPlaces{};
      ReadRecord(path, RecordStartLine(entry), RecordEndLine(entry), RecordBuffer,
                 RecordSourceBuffer);
      EXPECT_EQ(at_place, RecordBuffer) << record;
      EXPECT_EQ(source_at_place, RecordSourceBuffer) << record;
      EXPECT_EQ(at_place[1], "(") << record;
    }
    RecordStarts = kept;
  }
  // The same size, other lines: the kept places no longer hold.
  WriteLibrary("Englisch\n(\nHaus\n#\nhaus\n)\n(\nRaum\n#\nroom\n)\n");
  ReadRecord(DosPath("LIB.BIB"), 7, 11, RecordBuffer, RecordSourceBuffer);
  EXPECT_EQ(RecordBuffer[2], "Raum");
}

}  // namespace
