// The round's lines in the learning history: start, every judged answer with its record, its
// first question line, the typed answer and the time to Enter, and the end, beside the run log.
#include <gtest/gtest.h>

#include <filesystem>

#include "history/history.h"
#include "learning/learn_script.h"

using namespace learn_script;

namespace {

TEST(HistoryLines, ARoundWritesItsStartItsAnswersAndItsEnd) {
  LearnRun run;
  // A code page 437 library: its question line reaches the history in UTF-8.
  run.library = Library("Englisch", {{{"Haus, \"gro\xE1\""}, {"house"}}, {{"Maus"}, {"mouse"}}});
  // The fixed clock and zone make the time stamps predictable: Berlin is one hour ahead of UTC in
  // January.
  run.more_environment = {"TZ=Europe/Berlin", "LX_CLOCK=2027-01-04T10:00:00"};
  // The two-second wait before the first answer gives it a measurable answer time. The second
  // answer follows without a wait, so its time must stay below one second and not include the
  // first one's.
  EXPECT_EQ(run.Start("wait 2\n" + Answer("house") + Answer("mäuse") + "wait 0.5\n" +
                      RoundEndOption(3) + kRoundEndOk + "wait 0.5\n")
                .exit_status,
            3);
  std::vector<HistoryLine> lines;
  const HistoryReadCounts counts =
      ParseHistory(run.History(), [&](const HistoryLine& line) { lines.push_back(line); });
  EXPECT_EQ(counts.skipped, 0);
  // One start, two answers and one end. The test must stop here on another count, since the lines
  // are indexed below.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(run.History().substr(0, kHistoryHeader.size() + 1), std::string(kHistoryHeader) + "\n");
  const std::string host_path = std::filesystem::path(run.LibraryPath()).string();
  for (const HistoryLine& line : lines) {
    EXPECT_EQ(line.library, "d:\\L.BIB");
    EXPECT_EQ(line.host_path, host_path);
    EXPECT_EQ(line.mode, "1");
    // Only the part up to the hour is compared, because minutes and seconds may move on during the
    // run. Date and time take 19 characters, so the zone offset starts at index 19.
    EXPECT_EQ(line.time.substr(0, 14), "2027-01-04T10:");
    EXPECT_EQ(line.time.substr(19), "+01:00");
  }
  EXPECT_EQ(lines[0].kind, HistoryKind::kStart);
  EXPECT_EQ(lines[0].record_count, 2);
  EXPECT_EQ(lines[1].kind, HistoryKind::kAnswer);
  EXPECT_EQ(lines[1].record, 1);
  // The comma and the quotation marks must survive writing to and parsing from the CSV file, as
  // must the converted ß.
  EXPECT_EQ(lines[1].question, "Haus, \"groß\"");
  EXPECT_EQ(lines[1].answer, "house");
  EXPECT_TRUE(lines[1].right);
  EXPECT_GE(lines[1].answer_ms, 2000);
  EXPECT_LT(lines[1].answer_ms, 3000);
  EXPECT_EQ(lines[2].record, 2);
  EXPECT_EQ(lines[2].question, "Maus");
  EXPECT_EQ(lines[2].answer, "mäuse");
  EXPECT_FALSE(lines[2].right);
  EXPECT_LT(lines[2].answer_ms, 1000);
  EXPECT_EQ(lines[3].kind, HistoryKind::kEnd);
  EXPECT_EQ(lines[3].record_count, 2);
  // The run log is as it was.
  const std::vector<std::string> log = run.LearningLog();
  // Guards the access to log[3].
  ASSERT_GE(log.size(), 6u);
  EXPECT_EQ(log[3], "Richtig    : 1");
}

TEST(HistoryLines, LeavingWithBeendenEndsTheRoundAndTheSwitchKeepsNothing) {
  LearnRun run;
  run.library = Library("Englisch", {{{"Haus"}, {"house"}}, {{"Maus"}, {"mouse"}}});
  // Only one of the two records is answered before leaving, yet the end line must still be
  // written.
  EXPECT_EQ(run.Start(Answer("house") + kQuit + kYes + "wait 0.5\n").exit_status, 3);
  std::vector<HistoryKind> kinds;
  ParseHistory(run.History(), [&](const HistoryLine& line) { kinds.push_back(line.kind); });
  EXPECT_EQ(kinds, (std::vector<HistoryKind>{HistoryKind::kStart, HistoryKind::kAnswer,
                                             HistoryKind::kEnd}));

  // A second run with its own installation, so that the history file of the first run cannot be
  // found here.
  LearnRun off;
  off.library = run.library;
  off.more_environment = {"LX_VERLAUF=0"};
  EXPECT_EQ(off.Start(Answer("house") + kQuit + kYes + "wait 0.5\n").exit_status, 3);
  EXPECT_FALSE(std::filesystem::exists(off.dialog.install.dir.File("VERLAUF.CSV")));
}

}  // namespace
