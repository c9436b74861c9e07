// The round logic on its own: the order of the questions in the five modes, the answer check
// with and without the case check, the elapsed seconds, and the error library a round leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "learning/internal/learning_internal.h"
#include "library/library_fixture.h"
#include "settings/settings.h"

namespace {

// A loaded library of `count` records of six lines each, after line 1.
void LoadRecords(int count) {
  // The record count and the index are two globals that have to agree, so both are set here
  // without a library file. Slot 0 stays empty because records count from 1. An entry holds first
  // line, last line and mark: record 2 gets "8 13 0".
  RecordCount = static_cast<int16_t>(count);
  RecordIndex.assign(static_cast<size_t>(count) + 1, "");
  for (int n = 1; n <= count; ++n)
    RecordIndex[static_cast<size_t>(n)] =
        std::to_string(2 + 6 * (n - 1)) + " " + std::to_string(7 + 6 * (n - 1)) + " 0";
}

// Runs a round from its start position: `right(record, times asked before)` answers; returns the
// records in the order asked, stopping at the round's end or after `limit` questions.
std::vector<int> Ask(const std::string& mode, int count, const std::function<bool(int, int)>& right,
                     int limit = 50) {
  // The records have to be loaded before ResetRound and StartPosition, which work on the loaded
  // index: the last-to-first order starts at 4 only once the count is 4.
  Settings[kQuestionMode] = mode;
  LoadRecords(count);
  ResetRound();
  QuestionPosition = StartPosition();
  std::vector<int> asked;
  std::map<int, int> times;
  // The endless order never leaves kRunning, so without the limit this loop would not stop.
  while (RoundState == RoundStage::kRunning && static_cast<int>(asked.size()) < limit) {
    // A new position must come with QuestionShown at 0. Setting it to 1 stands in for the screen,
    // so the check in the next pass proves that NextPosition cleared it again.
    EXPECT_EQ(QuestionShown, 0);
    QuestionShown = 1;
    const int record = QuestionPosition;
    asked.push_back(record);
    // The post-increment hands over the count before this question: 0 the first time a record is
    // asked, 1 the second time.
    NextPosition(right(record, times[record]++), mode);
  }
  return asked;
}

// AllRight and AllWrong are plain functions so that a braced list of both has one pointer type to
// loop over; two lambdas would have two different types.
bool AllRight(int, int) {
  return true;
}
bool AllWrong(int, int) {
  return false;
}

// Joins the marks in file order, so "1010" means that records 1 and 3 are marked and 2 and 4 are
// open.
std::string Marks() {
  std::string marks;
  for (int n = 1; n <= RecordCount; ++n) marks += RecordMark(RecordIndex[static_cast<size_t>(n)]);
  return marks;
}

class RoundOrder : public ::testing::Test {
 protected:
  // A fixed seed makes the random orders the same in each run; a test that needs other picks seeds
  // again itself.
  void SetUp() override { RandomSeed(12345); }
  FakeBackend backend;
};

TEST_F(RoundOrder, FirstToLastAndLastToFirstWhateverTheAnswers) {
  for (auto* answers : {AllRight, AllWrong}) {
    EXPECT_EQ(Ask("1", 4, answers), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(RoundState, RoundStage::kJustEnded);
    EXPECT_EQ(QuestionPosition, 4) << "the position stays on the last record";
    EXPECT_EQ(Ask("2", 4, answers), (std::vector<int>{4, 3, 2, 1}));
    EXPECT_EQ(RoundState, RoundStage::kJustEnded);
    EXPECT_EQ(QuestionPosition, 1);
  }
}

TEST_F(RoundOrder, RightAnswersMarkWrongOnesLeaveOpen) {
  // Odd records are answered right, so 1 and 3 are marked. The entry of record 1 goes from "2 7 0"
  // to "2 7 1": the line range has to survive the marking.
  Ask("1", 4, [](int record, int) { return record % 2 == 1; });
  EXPECT_EQ(Marks(), "1010");
  EXPECT_EQ(RoundStats.done, 0) << "only the random orders count done records";
  EXPECT_EQ(RecordIndex[1], "2 7 1");
}

TEST_F(RoundOrder, AnOrderOutsideTheFiveIsLearnedFirstToLast) {
  EXPECT_EQ(Ask("7", 3, AllWrong), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Ask("", 3, AllWrong), (std::vector<int>{1, 2, 3}));
}

TEST_F(RoundOrder, EndlessRandomNeverEndsAndNeverRepeatsAPick) {
  // With a single record there is nothing else to pick, so avoiding the previous pick has to give
  // way instead of searching forever.
  std::vector<int> one = Ask("3", 1, AllRight, 20);
  EXPECT_EQ(one, std::vector<int>(20, 1));
  EXPECT_EQ(RoundState, RoundStage::kRunning);

  std::vector<int> two = Ask("3", 2, AllWrong, 40);
  ASSERT_EQ(two.size(), 40u);
  // Starts at 2 because two[0] is the start position and two[1] the first pick; those two may be
  // equal. With two records the picks then alternate strictly.
  for (size_t i = 2; i < two.size(); ++i) EXPECT_NE(two[i], two[i - 1]) << "at question " << i;
  EXPECT_EQ(RoundState, RoundStage::kRunning);
}

TEST_F(RoundOrder, EndlessRandomMayAskTheStartRecordTwice) {
  // The start position is no pick: only the previous pick is avoided.
  bool repeated = false;
  // Whether the first pick hits the start record depends on the seed, so seeds are tried until one
  // shows the repetition.
  for (uint32_t seed = 1; seed < 200 && !repeated; ++seed) {
    RandomSeed(seed);
    // ResetRound keeps the previous pick, so a pick from the last seed would still be avoided. 0
    // is no record and leaves both records open to the first pick.
    PreviousRandomPick = 0;
    std::vector<int> asked = Ask("3", 2, AllRight, 2);
    repeated = asked[0] == asked[1];
  }
  EXPECT_TRUE(repeated);
}

TEST_F(RoundOrder, RandomUntilRightAsksAWrongRecordAgainUntilItIsRight) {
  // Record 2 is wrong while it has been asked 0, 1 or 2 times before and right at 3, which makes
  // four questions; records 1 and 3 are asked once.
  std::vector<int> asked =
      Ask("4", 3, [](int record, int before) { return record != 2 || before >= 3; });
  EXPECT_EQ(std::count(asked.begin(), asked.end(), 2), 4);
  EXPECT_EQ(std::count(asked.begin(), asked.end(), 1), 1);
  EXPECT_EQ(std::count(asked.begin(), asked.end(), 3), 1);
  EXPECT_EQ(RoundState, RoundStage::kJustEnded);
  // The end of the round asks for no new question, so the flag keeps the 1 set by Ask.
  EXPECT_EQ(QuestionShown, 1);
  EXPECT_EQ(RoundStats.done, 3);
  EXPECT_EQ(Marks(), "111");
}

TEST_F(RoundOrder, RandomOnceAsksEveryRecordOnceWhateverTheAnswers) {
  for (auto* answers : {AllRight, AllWrong}) {
    std::vector<int> asked = Ask("5", 3, answers);
    // The order is random, so only the set of records can be compared.
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(RoundState, RoundStage::kJustEnded);
    // In this order a mark means asked, not right: all three are set even when each answer was
    // wrong.
    EXPECT_EQ(Marks(), "111");
  }
}

TEST_F(RoundOrder, ResetKeepsTheSecondsAndThePreviousPick) {
  Ask("3", 5, AllWrong, 5);
  const int16_t pick = PreviousRandomPick;
  RoundStats.elapsed_seconds = 77;
  // A slot well past the few lines of a short question shows that the reset clears more than the
  // first lines.
  LastQuestion[20] = "alt";
  ResetRound();
  EXPECT_EQ(RoundStats.right + RoundStats.wrong + RoundStats.done, 0);
  EXPECT_EQ(RoundStats.elapsed_seconds, 77);
  EXPECT_EQ(PreviousRandomPick, pick);
  EXPECT_EQ(LastQuestion[20], "");
  EXPECT_EQ(Marks(), "00000");
}

// One row of the table: the typed answer, the value of the case check setting and the expected
// result, 1 for right and 0 for wrong.
struct AnswerCase {
  std::string typed;
  std::string case_check;
  int right;
};

TEST(CheckAnswer, CaseRulesBlanksAndLines) {
  // Two separators: the answer lines follow the later one.
  RecordSlots buffer;
  // Lines go into the buffer from slot 1, so the separators are in slots 3 and 5 and the end in
  // slot 8. Only slots 6 and 7 are answers.
  const std::vector<std::string> lines = {
      "(", "Frage", "#", "Haus", "#", "Haus", std::string("häuser"_cp), ")"};
  for (size_t i = 0; i < lines.size(); ++i) buffer[i + 1] = lines[i];
  int separator = 0, end = 0;
  FindRecordMarkers(buffer, separator, end);
  ASSERT_EQ(separator, 5);

  // Ignoring the case covers only the plain letters: "HäUSER" matches "häuser", but "HÄUSER" does
  // not, as Ä and ä stay different. Blanks are not trimmed from the typed answer, and the question
  // and the markers do not count as answers.
  const std::vector<AnswerCase> cases = {
      {"Haus", "AUS", 1},
      {"HAUS", "AUS", 1},
      {"haus", "AUS", 1},
      {"Haus", "EIN", 1},
      {"HAUS", "EIN", 0},
      {"haus", "EIN", 0},
      {std::string("häuser"_cp), "EIN", 1},
      {std::string("HäUSER"_cp), "AUS", 1},
      {std::string("HÄUSER"_cp), "AUS", 0},
      {"Haus ", "AUS", 0},
      {" Haus", "EIN", 0},
      {"", "AUS", 0},
      {"Frage", "AUS", 0},
      {"#", "AUS", 0},
      {")", "AUS", 0},
      {"Haus", "ein", 1},  // a case check that is not "EIN" ignores the case
      {"HAUS", "", 1},
  };
  for (const AnswerCase& c : cases)
    EXPECT_EQ(CheckAnswer(c.typed, buffer, buffer, separator, end, c.case_check), c.right)
        << "\"" << c.typed << "\" with " << c.case_check;
}

TEST(CheckAnswer, EmptyAnswerMatchesOnlyAnEmptyAnswerLine) {
  RecordSlots buffer;
  const std::vector<std::string> lines = {"(", "Frage", "#", "eins", "", ")"};
  for (size_t i = 0; i < lines.size(); ++i) buffer[i + 1] = lines[i];
  // The end marker is exclusive: with 6, slots 4 and 5 are compared and the empty slot 5 matches;
  // with 5, only "eins" is left.
  EXPECT_TRUE(CheckAnswer("", buffer, buffer, 3, 6, "EIN"));
  EXPECT_FALSE(CheckAnswer("", buffer, buffer, 3, 5, "EIN"));
}

TEST(CheckAnswer, RecordWithoutMarkersIsNeverRight) {
  RecordSlots buffer;  // a record whose lines are gone from the file
  // All slots are empty here, so an empty answer would equal any of them; the missing markers
  // alone must make it wrong.
  EXPECT_FALSE(CheckAnswer("", buffer, buffer, 0, 0, "AUS"));
  buffer[300] = "#";
  EXPECT_FALSE(CheckAnswer("", buffer, buffer, 300, 0, "AUS"));
  // Lines that lost their separator have no answer lines: not "(" nor the question.
  buffer[300].clear();
  const std::vector<std::string> lines = {"(", "Frage", ")"};
  for (size_t i = 0; i < lines.size(); ++i) buffer[i + 1] = lines[i];
  // Separator 0 means none was found. Taken as a lower bound, it would turn slots 1 and 2, "(" and
  // the question, into answers.
  for (const char* typed : {"(", "Frage", ""})
    EXPECT_FALSE(CheckAnswer(typed, buffer, buffer, 0, 3, "EIN"));
}

TEST(TickElapsedTime, CountsEachNewSecondAndWrapsAt32000) {
  FakeBackend backend;
  RoundStats.elapsed_seconds = 0;
  TickElapsedTime();
  // Whether the first tick counts depends on the second seen before this test, so the later checks
  // build on the value read here.
  const int16_t first = RoundStats.elapsed_seconds;
  TickElapsedTime();
  EXPECT_EQ(RoundStats.elapsed_seconds, first) << "the same second counts once";
  backend.now_ms += 1000;
  TickElapsedTime();
  EXPECT_EQ(RoundStats.elapsed_seconds, first + 1);
  backend.now_ms += 3000;  // seconds skipped between two ticks count as one
  TickElapsedTime();
  EXPECT_EQ(RoundStats.elapsed_seconds, first + 2);
  // One more second would make 32000, which becomes 0, so the counter stays within its 16 bits.
  RoundStats.elapsed_seconds = 31999;
  backend.now_ms += 1000;
  TickElapsedTime();
  EXPECT_EQ(RoundStats.elapsed_seconds, 0);
}

// Adds nothing to the library fixture; it only gives these tests their own suite name.
class ErrorLibrary : public LibraryTest {};

TEST_F(ErrorLibrary, HoldsTheOpenRecordsInFileOrderAfterTheGlobalQuestion) {
  const std::string path = WriteLibrary(
      "  Vokabeln  \r\n(\r\n Haus \r\n#\r\nhouse\r\n)\r\nfrei\r\n(\r\nBaum\r\n#\r\ntree\r\n)\r\n"
      "(\r\nHund\r\n#\r\ndog\r\n  dog  \r\n)\r\n");
  // WriteErrorLibrary is given only its target. The source comes from the state set here and by
  // ValidateLibrary, so both steps have to precede the round.
  LibraryLocation.full_path = path;
  ValidateLibrary(path);
  ASSERT_EQ(LibraryStatus, kLibraryValid);
  Settings[kQuestionMode] = "1";
  ResetRound();
  QuestionPosition = 1;
  // Records 1 and 3 are answered wrong and stay open, so Haus and Hund are expected in the error
  // library. The line "frei" between the records is left out, record lines lose their outer
  // blanks, and the global question keeps its own.
  for (bool right : {false, true, false}) NextPosition(right, "1");
  ASSERT_EQ(RoundState, RoundStage::kJustEnded);

  WriteErrorLibrary(DosPath("FEHLER.BIB"));
  const std::string written = ReadFile(dir.File("FEHLER.BIB"));
  EXPECT_EQ(
      written,
      "  Vokabeln  \r\n(\r\nHaus\r\n#\r\nhouse\r\n)\r\n(\r\nHund\r\n#\r\ndog\r\ndog\r\n)\r\n");
  // Validating the result replaces the loaded library, so RecordCount drops from 3 to 2; nothing
  // after this can use the first library's records.
  ValidateLibrary(DosPath("FEHLER.BIB"));
  EXPECT_EQ(LibraryStatus, kLibraryValid);
  EXPECT_EQ(RecordCount, 2);
}

TEST_F(ErrorLibrary, AfterTheOrdersThatEndOnMarksHoldsTheRecordsEverAnsweredWrong) {
  const std::string path = WriteLibrary(
      "G\r\n(\r\nA\r\n#\r\na\r\n)\r\n(\r\nB\r\n#\r\nb\r\n)\r\n(\r\nC\r\n#\r\nc\r\n)\r\n");
  LibraryLocation.full_path = path;
  ValidateLibrary(path);
  ASSERT_EQ(LibraryStatus, kLibraryValid);
  RandomSeed(7);
  for (const std::string mode : {"4", "5"}) {
    Settings[kQuestionMode] = mode;
    ResetRound();
    QuestionPosition = StartPosition();
    std::map<int, int> times;
    // Record 3 is answered wrong once, then right; the others right at once.
    while (RoundState == RoundStage::kRunning) {
      const int record = QuestionPosition;
      // Mode 4 asks record 3 again and gets it right; mode 5 asks it only once. The short circuit
      // counts only the questions for record 3.
      NextPosition(record != 3 || times[record]++ != 0, mode);
    }
    // No record is open any more, so the marks cannot tell which one was wrong; the C expected
    // below must come from a separate memory of wrong answers.
    ASSERT_EQ(Marks(), "111");
    WriteErrorLibrary(DosPath("F" + mode + ".BIB"));
    EXPECT_EQ(ReadFile(dir.File("F" + mode + ".BIB")), "G\r\n(\r\nC\r\n#\r\nc\r\n)\r\n") << mode;
  }
}

// The error library keeps its library's own bytes, byte order mark and line ends: a character
// that code page 437 lacks is copied whole, never as its transliteration or "?".
TEST_F(ErrorLibrary, KeepsTheTextFormOfItsLibrary) {
  for (const LibraryTextForm& c : LibraryTextForms()) {
    // The question is padded with blanks that the expected file lacks, so trimming is checked in
    // each text form. The second record is answered right and must be absent.
    const std::string path = WriteLibrary(c.File({c.global, "(", "  " + c.question + " ", "#",
                                                  c.answer, ")", "(", "Hund", "#", "dog", ")"}));
    LibraryLocation.full_path = path;
    ValidateLibrary(path);
    ASSERT_EQ(LibraryStatus, kLibraryValid) << c.name;
    Settings[kQuestionMode] = "1";
    ResetRound();
    QuestionPosition = 1;
    for (bool right : {false, true}) NextPosition(right, "1");
    ASSERT_EQ(RoundState, RoundStage::kJustEnded);

    // The file of the previous form is removed first, so the result and the content below come
    // from this call alone. On the first pass there is nothing to remove, which is no error.
    std::filesystem::remove(dir.File("FEHLER.BIB"));
    EXPECT_TRUE(WriteErrorLibrary(DosPath("FEHLER.BIB")));
    EXPECT_EQ(ReadFile(dir.File("FEHLER.BIB")),
              c.File({c.global, "(", c.question, "#", c.answer, ")"}))
        << c.name;
    ValidateLibrary(DosPath("FEHLER.BIB"));
    EXPECT_EQ(LibraryStatus, kLibraryValid);
    EXPECT_EQ(RecordCount, 1);
  }
}

}  // namespace
