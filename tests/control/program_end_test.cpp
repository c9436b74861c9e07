// Program end through headless scripts: leaving through the menu with the goodbye screen, the end
// lines of the run log and exit status 0, and the same end lines after a request from outside.
#include <gtest/gtest.h>

#include "support/dialog_script.h"

using namespace dialog_script;

namespace {

const std::string kRule = "========================================";

TEST(ProgramEnd, LeavingSaysGoodbyeWritesTheEndLinesAndEndsWithZero) {
  DialogRun run;
  TempDir sound;
  // The run crosses midnight: the end lines carry the date and time of the moment of leaving.
  std::string script =
      std::string("wait 15\n") + kLeave + "text " + run.shots.File("bye.txt") + "\nkey x\n";
  RunResult result = RunHeadless(script,
                                 {run.install.Environment(), "LX_CLOCK=2026-12-22T23:59:50",
                                  "LX_SOUND_LOG=" + sound.File("sound.log")},
                                 run.work.path);
  EXPECT_EQ(result.exit_status, 0) << result.stderr_text;

  std::string goodbye = ReadFile(run.shots.File("bye.txt"));
  EXPECT_EQ(goodbye.substr(0, goodbye.find('\n')), "Bis zum nächsten mal...");
  EXPECT_EQ(goodbye.find_first_not_of('\n', goodbye.find('\n')), std::string::npos)
      << "nothing else on the text screen";

  std::vector<std::string> log = LogLines(run.install.Log());
  ASSERT_EQ(log.size(), 6u) << run.install.Log();
  EXPECT_EQ(log[0], kRule);
  EXPECT_EQ(log[1], "Start der Sitzung am: 22.12.2026");
  EXPECT_EQ(log[2], "Start der Sitzung um: 23:59:50");
  EXPECT_EQ(log[3], "Ende der Sitzung am: 23.12.2026");
  EXPECT_EQ(log[4].substr(0, 27), "Ende der Sitzung um: 00:00:");
  EXPECT_EQ(log[5], kRule);

  // The bell: 800 Hz for 250 ms, the last sound of the run.
  std::string sounds = ReadFile(sound.File("sound.log"));
  ASSERT_FALSE(sounds.empty());
  sounds.pop_back();
  std::string last = sounds.substr(sounds.rfind('\n') + 1);
  EXPECT_NE(last.find(" 800 250"), std::string::npos) << last;
}

TEST(ProgramEnd, TwoRunsLeaveTwoCompleteBlocks) {
  DialogRun run;
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(run.Start(std::string(kLeave) + "key Enter\n").exit_status, 0);
  std::vector<std::string> log = LogLines(run.install.Log());
  ASSERT_EQ(log.size(), 12u);
  EXPECT_EQ(log[5], kRule);
  EXPECT_EQ(log[6], kRule);
  EXPECT_EQ(log[9].substr(0, 20), "Ende der Sitzung am:");
}

struct EndRequest {
  const char* name;
  const char* script;
};

class EndRequests : public testing::TestWithParam<EndRequest> {};

// From wherever the program is, a request to end writes the end lines and ends with status 0.
TEST_P(EndRequests, WriteTheEndLinesOnce) {
  DialogRun run;
  Touch(run.drive_d.File("BAD.BIB"), "(\r\n");
  RunResult result = run.Start(GetParam().script);
  EXPECT_EQ(result.exit_status, 0) << result.stderr_text;
  std::vector<std::string> log = LogLines(run.install.Log());
  ASSERT_EQ(log.size(), 6u) << run.install.Log();
  EXPECT_EQ(log[3].substr(0, 20), "Ende der Sitzung am:");
  EXPECT_EQ(log[4].substr(0, 20), "Ende der Sitzung um:");
  EXPECT_EQ(log[5], kRule);
}

INSTANTIATE_TEST_SUITE_P(
    Places, EndRequests,
    testing::Values(EndRequest{"MainMenu", "wait 0.5\nclose\nwait 1\n"},
                    EndRequest{"FileDialog", "click 250 147\nclose\nwait 1\n"},
                    EndRequest{"NewNameEntry", "click 250 147\nclick 460 265\ntype AB\nclose\n"},
                    EndRequest{"ErrorMessage",
                               "click 250 147\nclick 330 205\nclick 150 163\npress 250 263\n"
                               "wait 2\nclose\nwait 1\n"},
                    EndRequest{"GoodbyeScreen", "press 250 287\nclose\nwait 1\n"}),
    [](const testing::TestParamInfo<EndRequest>& param_info) {
      return std::string(param_info.param.name);
    });

}  // namespace
