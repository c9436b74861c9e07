// The record index: its entries "start end mark" as the validation builds them, the marks, the
// start state, and the memory shortage while indexing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/library_fixture.h"

namespace {

using RecordIndexTest = LibraryTest;

// Records on lines 2 to 7, 8 to 14 and 16 to 20; line 15 is free text.
const std::vector<std::string> kThreeRecords = {"Vokabeln Englisch",  // 1
                                                "(",
                                                "Haus",
                                                "#",
                                                "house",
                                                "home",
                                                ")",  // 2..7
                                                "(",
                                                "Baum",
                                                "Pflanze",
                                                "#",
                                                "tree",
                                                "  ",
                                                ")",          // 8..14
                                                "Kapitel 2",  // 15
                                                " ( ",
                                                "Hund",
                                                "#",
                                                "dog",
                                                ")"};  // 16..20

TEST_F(RecordIndexTest, EntriesHoldStartEndAndAnOpenMark) {
  ValidateLibrary(WriteLibrary(CrLfLines(kThreeRecords)));
  ASSERT_EQ(LibraryStatus, kLibraryValid);
  EXPECT_EQ(RecordIndex, (std::vector<std::string>{"", "2 7 0", "8 14 0", "16 20 0"}));
  EXPECT_EQ(RecordStartLine(RecordIndex[2]), 8);
  EXPECT_EQ(RecordEndLine(RecordIndex[2]), 14);
  EXPECT_EQ(RecordMark(RecordIndex[2]), '0');
}

TEST_F(RecordIndexTest, SettingAMarkChangesOnlyTheLastCharacter) {
  ValidateLibrary(WriteLibrary(CrLfLines(kThreeRecords)));
  SetRecordMark(2, '1');
  EXPECT_EQ(RecordIndex[2], "8 14 1");
  EXPECT_EQ(RecordMark(RecordIndex[2]), '1');
  EXPECT_EQ(RecordEndLine(RecordIndex[2]), 14);
  SetRecordMark(2, '0');
  EXPECT_EQ(RecordIndex[2], "8 14 0");
  // With three records the valid numbers are 1 to 3. Number 0 is the unused entry and 4 is one
  // past the end of the vector; both calls must change nothing.
  SetRecordMark(0, '1');
  SetRecordMark(4, '1');
  EXPECT_EQ(RecordIndex, (std::vector<std::string>{"", "2 7 0", "8 14 0", "16 20 0"}));
}

TEST_F(RecordIndexTest, ShortEntriesReadAsLineZero) {
  EXPECT_EQ(RecordStartLine(""), 0);
  EXPECT_EQ(RecordEndLine(""), 0);
  EXPECT_EQ(RecordMark(""), '\0');
  // An entry can stop after its start line, as "12 " does when storage runs out during indexing.
  // The start still reads as 12 and the absent end as 0.
  EXPECT_EQ(RecordStartLine("12 "), 12);
  EXPECT_EQ(RecordEndLine("12 "), 0);
  // 32766 is the highest line number a valid library can have, so five-digit numbers must be read
  // whole.
  EXPECT_EQ(RecordEndLine("32000 32766 1"), 32766);
}

TEST_F(RecordIndexTest, StartsWithFiftyOneEmptyEntries) {
  // A single filled entry beforehand shows that both the size and the contents are replaced.
  RecordIndex = {"x"};
  CreateEmptyRecordIndex();
  EXPECT_EQ(RecordIndex, std::vector<std::string>(51));
}

TEST_F(RecordIndexTest, AFailedValidationLeavesTheIndexAsItWas) {
  ValidateLibrary(WriteLibrary(CrLfLines(kThreeRecords)));
  // The missing ")" leaves one start and no end, so this library fails before indexing begins. The
  // index still describes the earlier library, which is why LibraryStatus has to be checked before
  // the entries are used.
  ValidateLibrary(WriteLibrary(CrLfLines({"G", "(", "Haus", "#", "house"})));
  EXPECT_EQ(LibraryStatus, kLibraryFaulty);
  EXPECT_EQ(RecordIndex, (std::vector<std::string>{"", "2 7 0", "8 14 0", "16 20 0"}));
}

// Unlike a fault in the structure, a shortage strikes while the entries are being built, so the
// old index is already gone and a partial one remains. RecordCount is 3 because the records were
// counted before that.
TEST_F(RecordIndexTest, TooLittleStorageStopsIndexingWithCheck13) {
  // Entries "2 6 0" and "7 11 0" leave exactly 500 of 511 bytes; the third start line does not.
  RecordIndexStorageLimit_bytes = 511;
  std::vector<std::string> lines{"G"};
  for (int record = 0; record < 3; ++record)
    for (const char* line : {"(", "Frage", "#", "Antwort", ")"}) lines.push_back(line);
  ValidateLibrary(WriteLibrary(CrLfLines(lines)));

  EXPECT_EQ(LibraryStatus, kLibraryFaulty);
  EXPECT_EQ(RecordCount, 3);
  // The first two entries take 5 + 6 = 11 characters, and 511 - 11 = 500 is still enough. The
  // three characters of "12 " bring it to 497, so indexing stops there and the entry keeps neither
  // end nor mark.
  EXPECT_EQ(RecordIndex, (std::vector<std::string>{"", "2 6 0", "7 11 0", "12 "}));
  ASSERT_EQ(backend.Polls(PollKind::kKeyboard), 1);
  EXPECT_EQ(backend.TonesHz(), std::vector<int>{450});
  EXPECT_TRUE(message_watch::shown ==
              message_watch::ErrorMessageLook(
                  "ERROR: Zu wenig Arbeitsspeicher zum Laden der Bibliothek !", 10));

  // The full index takes 5 + 6 + 7 = 18 characters, and 518 - 18 leaves 500 again, so the same
  // file now passes.
  RecordIndexStorageLimit_bytes = 518;
  ValidateLibrary(DosPath("LIB.BIB"));
  EXPECT_EQ(LibraryStatus, kLibraryValid);
  EXPECT_EQ(RecordIndex.back(), "12 16 0");
}

TEST_F(RecordIndexTest, ARecordWithoutStartLineStaysInsideTheIndex) {
  // The first record lacks its "(" and the last its ")": as many starts as ends, so it passes,
  // but the last start line has no entry left.
  ValidateLibrary(
      WriteLibrary(CrLfLines({"G", "Frage", "#", "Antwort", ")", "(", "Frage", "#", "Antwort"})));
  EXPECT_EQ(LibraryStatus, kLibraryValid);
  EXPECT_EQ(RecordIndex, (std::vector<std::string>{"", "5 0"}));
  EXPECT_EQ(RecordEndLine(RecordIndex[1]), 0);
}

}  // namespace
