// Learning a library whose file changes on disk after its check, with the learning loop run in
// the test's own process: records whose lines are gone or moved are asked and judged from the
// record buffer alone, and a library deleted while it is learned ends in the fatal report.
#include <gtest/gtest.h>

#include <filesystem>

#include "learning/internal/learning_internal.h"
#include "library/library_fixture.h"
#include "platform/internal/host_input.h"
#include "settings/settings.h"

namespace {

class ChangedLibrary : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    FontPointer = FontBufferBytes();
    InstallDir = "C:" + dir.path + "/";
    for (int entry = 9; entry <= 14; ++entry)
      MenuSwitches[static_cast<size_t>(entry)] = "M" + std::to_string(entry - 8);
    Settings[kQuestionMode] = "3";
    Settings[kShowPictures] = "AUS";
    Settings[kPlayMelodies] = "AUS";
    Settings[kCorrectionTime] = "0";
    Settings[kQuestionTime] = "DAUER";
    Settings[kCaseCheck] = "AUS";
  }

  // Checks the library, lets `change` alter the file, then learns it: every shown question is
  // answered with an empty answer until `answers` were given; then learning is left.
  void Learn(const std::string& bytes, const std::function<void()>& change, int answers) {
    LibraryLocation.full_path = WriteLibrary(bytes);
    ValidateLibrary(LibraryLocation.full_path);
    ASSERT_EQ(LibraryStatus, kLibraryValid);
    backend.answer_keys_with_esc = false;  // until here a message would have been answered
    change();
    int given = 0;
    backend.on_poll = [&] {
      // The only wait of these runs is the fatal report's, for a key.
      if (backend.last_poll_kind == PollKind::kTimedWait) HostKey(27);
      if (backend.last_poll_kind != PollKind::kKeyboard || QuestionShown != 1) return;
      if (given == answers) {
        LeaveLearning = 1;
      } else if (!KeyboardHasKey()) {
        asked.push_back(QuestionPosition);
        HostKey(13);
        ++given;
      }
    };
    LearnLibrary();
    backend.on_poll = nullptr;
  }

  std::vector<int> asked;
};

TEST_F(ChangedLibrary, RecordsWhoseLinesAreGoneAreAskedAndNeverRight) {
  // Each record has an empty answer line, so an empty answer is right while the file is whole.
  const std::string record = "(\r\nFrage\r\n#\r\n\r\n)\r\n";
  Learn(
      "G\r\n" + record + record + record, [&] { WriteLibrary("G\r\n" + record); }, 12);
  ASSERT_EQ(asked.size(), 12u);
  int first_record_asked = 0;
  for (int position : asked) first_record_asked += position == 1 ? 1 : 0;
  EXPECT_GT(first_record_asked, 0);
  EXPECT_LT(first_record_asked, 12);
  EXPECT_EQ(RoundStats.right, first_record_asked) << "only the record still in the file";
  EXPECT_EQ(RoundStats.wrong, 12 - first_record_asked);
}

TEST_F(ChangedLibrary, ASeparatorMovedToTheEndOfALongRecordStaysInsideTheTables) {
  // The longest record, 14 question and 254 answer lines; afterwards its lines hold 268 question
  // lines with the "#" just before the ")".
  std::string before = "G\r\n(\r\n";
  std::string after = "G\r\n(\r\n";
  for (int line = 0; line < 14; ++line) before += "Frage\r\n";
  before += "#\r\n";
  for (int line = 0; line < 254; ++line) before += "a\r\n";
  for (int line = 0; line < 268; ++line) after += "q" + std::to_string(line) + "\r\n";
  Learn(
      before + ")\r\n", [&] { WriteLibrary(after + "#\r\n)\r\n"); }, 1);
  EXPECT_EQ(QuestionSeparatorSlot, 270);
  EXPECT_EQ(RoundStats.wrong, 1);
  EXPECT_EQ(LastQuestion[2], "q0");
  EXPECT_EQ(LastQuestion[17], "q15");
  EXPECT_EQ(LastQuestion[kLastFirstAnswerSlot], ")");
  EXPECT_EQ(LastQuestion[kLastSeparatorSlot], " 270");
}

using ChangedLibraryDeathTest = ChangedLibrary;

TEST_F(ChangedLibraryDeathTest, ALibraryDeletedWhileLearningEndsInTheFatalReport) {
  const std::string record = "(\r\nFrage\r\n#\r\nx\r\n)\r\n";
  EXPECT_EXIT(
      {
        Learn(
            "G\r\n" + record + record, [&] { std::filesystem::remove(dir.File("LIB.BIB")); }, 1);
      },
      testing::ExitedWithCode(1), "Datei nicht gefunden");
}

}  // namespace
