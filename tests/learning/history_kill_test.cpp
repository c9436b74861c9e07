// The history under kill -9 and under programs learning at once: rounds learned by programs
// killed at random moments leave a history whose every line parses, but for at most a torn last
// line, which the reader skips; programs appending at the same time never mix their lines.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "history/history.h"
#include "learning/learn_script.h"

using namespace learn_script;

namespace {

TEST(HistoryUnderKill, EveryLineOf200RoundsParsesButATornLastOne) {
  LearnRun run;
  run.library = Library("Eins", {{{"Haus"}, {"house"}}});
  const std::vector<std::string> environment = run.Prepare();
  std::string rounds;
  for (int round = 0; round < 200; ++round)
    rounds += Answer(round % 3 == 0 ? "maus" : "house") + "wait 0.2\n" + RoundEndOption(1) +
              kRoundEndOk + "wait 0.1\n";
  const std::string script = run.Begin() + rounds;
  // How long ten rounds take here, so that the kills fall anywhere in the first twenty or so.
  std::string ten_rounds;
  for (int round = 0; round < 10; ++round)
    ten_rounds += Answer("house") + "wait 0.2\n" + RoundEndOption(1) + kRoundEndOk;
  const auto before = std::chrono::steady_clock::now();
  RunHeadless(run.Begin() + ten_rounds + "wait 0.2\nquit\n", environment, run.dialog.work.path);
  const auto ten_rounds_us = std::chrono::duration_cast<std::chrono::microseconds>(
                                 std::chrono::steady_clock::now() - before)
                                 .count();
  // Seeded, so that a failure can be run again as it was.
  std::mt19937 random(20270104);
  int64_t starts = 0, runs = 0;
  while (starts < 200 && runs < 1000) {
    ++runs;
    HeadlessProcess process = StartHeadless(script, environment, run.dialog.work.path);
    std::this_thread::sleep_for(
        std::chrono::microseconds(random() % static_cast<uint64_t>(2 * ten_rounds_us + 1)));
    kill(process.pid, SIGKILL);
    FinishHeadless(process, 120);

    const std::string history = run.History();
    starts = 0;
    const HistoryReadCounts counts = ParseHistory(
        history, [&](const HistoryLine& line) { starts += line.kind == HistoryKind::kStart; });
    // A line torn by an earlier kill would stay a line of its own.
    const bool torn_end = !history.empty() && history.back() != '\n';
    ASSERT_LE(counts.skipped, torn_end ? 1 : 0) << "after run " << runs;
  }
  EXPECT_GE(starts, 200) << "in " << runs << " runs";
}

TEST(HistoryUnderKill, ProgramsLearningAtOnceKeepEveryLineWhole) {
  LearnRun run;
  // A long first question line makes long lines, which a mixed write would show.
  run.library = Library("Eins", {{{std::string(70, 'q')}, {"house"}}});
  const std::vector<std::string> environment = run.Prepare();
  std::string rounds;
  for (int round = 0; round < 50; ++round)
    rounds += Answer(round % 2 == 0 ? std::string(60, 'x') : "house") + "wait 0.2\n" +
              RoundEndOption(1) + kRoundEndOk + "wait 0.1\n";
  constexpr int kPrograms = 4;
  std::vector<HeadlessProcess> programs;
  for (int n = 0; n < kPrograms; ++n)
    programs.push_back(
        StartHeadless(run.Begin() + rounds + "quit\n", environment, run.dialog.work.path));
  for (HeadlessProcess& program : programs) EXPECT_EQ(FinishHeadless(program, 300).exit_status, 0);
  int64_t answers = 0;
  const HistoryReadCounts counts = ParseHistory(run.History(), [&](const HistoryLine& line) {
    answers += line.kind == HistoryKind::kAnswer;
  });
  EXPECT_EQ(counts.skipped, 0);
  EXPECT_EQ(answers, kPrograms * 50);
}

}  // namespace
