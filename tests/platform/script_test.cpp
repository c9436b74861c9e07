// The headless back end and its script language, end to end: a small probe program is run under
// scripts, and its log, the screen dumps, the sound log and the exit status are checked.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/host/headless.h"
#include "support/test_support.h"

namespace {
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct ProbeRun {
  RunResult result;
  std::vector<std::string> log;  // the probe's lines "ms what"
};

// Runs the probe with its steps under `script` in `dir`.
ProbeRun RunProbe(const TempDir& dir, const std::string& script, const std::string& steps,
                  std::vector<std::string> environment = {}) {
  environment.push_back("LX_PROBE_LOG=" + dir.File("probe.log"));
  environment.push_back("LX_PROBE_STEPS=" + steps);
  ProbeRun run;
  run.result = RunHeadless(script, environment, dir.path, LX_SCRIPT_PROBE);
  run.log = Lines(ReadFile(dir.File("probe.log")));
  return run;
}

}  // namespace

TEST(Script, EveryInputCommandReachesTheProgram) {
  TempDir dir;
  ProbeRun run = RunProbe(dir,
                          "# input\n"
                          "move 10 20\n"
                          "\n"
                          "click 30 40\r\n"
                          "click 50 60 right\n"
                          "press 70 80\n"
                          "press 70 80 right\n"
                          "release\n"
                          "key Enter\n"
                          "key Up\n"
                          "key F10\n"
                          "key ä\n"
                          "key #\n"
                          "type Aß b\n"
                          "wait 0.5\n"
                          "key x\n",
                          "");
  EXPECT_EQ(run.result.exit_status, 3);
  EXPECT_EQ(run.result.stderr_text, "script ended\n");
  // The probe reads the mouse (odd polls) and a key (even polls), 1 ms each.
  std::vector<std::string> expected = {"1 mouse 0 10 20",  "3 mouse 1 30 40",  "5 mouse 0 30 40",
                                       "7 mouse 2 50 60",  "9 mouse 0 50 60",  "11 mouse 1 70 80",
                                       "13 mouse 3 70 80", "15 mouse 0 70 80", "16 key 13",
                                       "18 key 0+72",      "20 key 0+68",      "22 key 132",
                                       "24 key 35",        "26 key 65",        "28 key 225",
                                       "30 key 32",        "32 key 98",        "534 key 120"};
  EXPECT_EQ(run.log, expected);
}

// A character that code page 437 lacks is typed as its transliteration, as a library's text shows
// it, so that a script can type a library's own answer.
TEST(Script, TypedCharactersTheCodePageLacksAreTransliterated) {
  std::vector<ScriptCommand> commands;
  int line = 0;
  std::string error;
  ASSERT_TRUE(ParseScript("type 3 € „Hallo“ – ä\u200b!\n", commands, line, error)) << error;
  std::string typed;
  for (const ScriptKey& key : commands.at(0).keys) typed += static_cast<char>(key.code);
  EXPECT_EQ(typed, "3 EUR \"Hallo\" - " + std::string("ä!"_cp));
}

TEST(Script, AClickReleasesOnlyItsOwnButton) {
  TempDir dir;
  ProbeRun run = RunProbe(dir, "press 10 10\nclick 20 20 right\n", "");
  EXPECT_EQ(run.result.exit_status, 3);
  std::vector<std::string> expected = {"1 mouse 1 10 10", "3 mouse 3 20 20", "5 mouse 1 20 20"};
  EXPECT_EQ(run.log, expected);
}

TEST(Script, KeysWaitForTheBufferAndAFlushIsNoPoll) {
  TempDir dir;
  // The first key ends the probe's wait for a key and is flushed; that completes it, and the
  // second key comes at the next read.
  ProbeRun run = RunProbe(dir, "key a\nkey b\n", "wait 0;flush;key");
  EXPECT_EQ(run.result.exit_status, 3);
  std::vector<std::string> expected = {"1 waited, key waiting yes", "1 flush", "2 key 98"};
  EXPECT_EQ(run.log, expected);
}

TEST(Script, KeysTypedAheadWaitInTheBufferWhileTheProgramReadsOnlyTheMouse) {
  TempDir dir;
  // All of them go in at once and the command is complete without a read of the keyboard.
  ProbeRun run =
      RunProbe(dir, "typeahead a Enter Up\nmove 5 5\nwait 0.01\n", "mouse;mouse;key;key;key;key");
  EXPECT_EQ(run.result.exit_status, 3);
  std::vector<std::string> expected = {"1 mouse 0 320 240", "2 mouse 0 5 5", "3 key 97",
                                       "4 key 13",          "5 key 0+72",    "6 key none"};
  ASSERT_GE(run.log.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(run.log.begin(), run.log.begin() + 6), expected);
}

TEST(Script, WaitsAndTimedWaitsMeetInVirtualTime) {
  TempDir dir;
  // A 5 s wait of the program is cut short by a key after the script's 1 s wait; the next one
  // runs to its end within the script's long wait.
  ProbeRun run = RunProbe(dir, "wait 1\nkey x\nwait 100\n", "wait 5;key;wait 5;wait 0");
  EXPECT_EQ(run.result.exit_status, 3);
  ASSERT_EQ(run.log.size(), 3u);
  EXPECT_EQ(run.log[0], "1002 waited, key waiting yes");
  EXPECT_EQ(run.log[1], "1003 key 120");
  EXPECT_EQ(run.log[2], "6003 waited, key waiting no");
  // The wait for a key only jumps to the end of the script's wait, after which the run ends.
}

TEST(Script, ClockStartsAtLxClockOrAtNoonOfTheMillennium) {
  TempDir dir;
  ProbeRun run = RunProbe(dir, "wait 100\n", "ms 61500;clock", {"LX_CLOCK=2026-12-22T23:59:00"});
  ASSERT_GE(run.log.size(), 2u);
  EXPECT_EQ(run.log[1], "61500 23.12.2026 00:00:01");
  run = RunProbe(dir, "wait 10\n", "clock");
  ASSERT_GE(run.log.size(), 1u);
  EXPECT_EQ(run.log[0], "0 01.01.2000 12:00:00");
  run = RunProbe(dir, "wait 10\n", "clock", {"LX_CLOCK=2026-02-29T10:00:00"});
  EXPECT_EQ(run.result.exit_status, 2);
  EXPECT_NE(run.result.stderr_text.find("LX_CLOCK"), std::string::npos);
}

TEST(Script, SoundLogListsTonesNotesPausesAndTheBell) {
  TempDir dir;
  std::string log = dir.File("sound.log");
  ProbeRun run = RunProbe(dir, "wait 100\n",
                          "tone 440 18;bell;play MBt80o1l24cdefgab;tone 400 1;play MFT120L8p8c",
                          {"LX_SOUND_LOG=" + log});
  EXPECT_EQ(run.result.exit_status, 3);
  std::vector<std::string> expected = {"0 440 989",    "989 800 250",  "1239 131 109",
                                       "1364 147 109", "1489 165 109", "1614 175 109",
                                       "1739 196 109", "1864 220 109", "1989 247 109",
                                       "2114 400 55",  "2169 0 250",   "2419 131 219"};
  EXPECT_EQ(Lines(ReadFile(log)), expected);
  // Foreground sound made the probe wait; background sound did not.
  std::vector<std::string> steps = {"989 toned", "1239 belled", "1239 played", "1239 toned",
                                    "2669 played"};
  run.log.resize(5);
  EXPECT_EQ(run.log, steps);
}

TEST(Script, ShotsShowTheScreenWithoutThePointer) {
  TempDir dir;
  ProbeRun run = RunProbe(dir, "move 150 120\nshot a.pgm\nshot b.PNG\nquit\n", "graphics;show");
  EXPECT_EQ(run.result.exit_status, 0);
  Pgm pgm = ReadPgm(dir.File("a.pgm"));
  ASSERT_EQ(pgm.width, 640);
  ASSERT_EQ(pgm.height, 480);
  ASSERT_EQ(pgm.pixels.size(), 640u * 480u);
  EXPECT_EQ(pgm.At(100, 100), 4);
  EXPECT_EQ(pgm.At(199, 149), 4);
  EXPECT_EQ(pgm.At(150, 120), 4);  // under the pointer
  EXPECT_EQ(pgm.At(99, 100), 0);
  EXPECT_EQ(pgm.At(200, 149), 0);
  RgbImage png = ReadPng(dir.File("b.PNG"));
  ASSERT_EQ(png.width, 640);
  ASSERT_EQ(png.height, 480);
  EXPECT_EQ(png.At(150, 120), 0xFF0000u);  // colour 4 set to pure red
  EXPECT_EQ(png.At(99, 100), 0x000000u);
}

TEST(Script, TextModeShotsAndTheTextDump) {
  TempDir dir;
  ProbeRun run = RunProbe(dir, "text screen.txt\nshot t.pgm\nshot t.png\n", "textmode");
  EXPECT_EQ(run.result.exit_status, 3);
  std::vector<std::string> lines = Lines(ReadFile(dir.File("screen.txt")));
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[0], "Grüße");
  EXPECT_EQ(lines[1], "  zweite Zeile");
  EXPECT_EQ(lines[24], "");
  Pgm pgm = ReadPgm(dir.File("t.pgm"));
  ASSERT_EQ(pgm.width, 640);
  ASSERT_EQ(pgm.height, 400);
  EXPECT_EQ(pgm.At(6 * 8, 8), 1);  // the blanks after the word have the blue background
  EXPECT_EQ(pgm.At(7 * 8, 8), 0);
  RgbImage png = ReadPng(dir.File("t.png"));
  ASSERT_EQ(png.height, 400);
  EXPECT_EQ(png.At(6 * 8, 8), 0x0000AAu);
}

TEST(Script, CloseAsksTheProgramAndQuitEndsAtOnce) {
  TempDir dir;
  // Without a handler of its own the program ends with status 0.
  ProbeRun run = RunProbe(dir, "move 1 1\nclose\nmove 2 2\n", "");
  EXPECT_EQ(run.result.exit_status, 0);
  EXPECT_EQ(run.log, std::vector<std::string>{"1 mouse 0 1 1"});
  // With one, the program decides and runs on.
  run = RunProbe(dir, "move 1 1\nclose\nmove 2 2\n", "handler");
  EXPECT_EQ(run.result.exit_status, 3);
  std::vector<std::string> expected = {"1 mouse 0 1 1", "2 end-request", "3 mouse 0 2 2"};
  EXPECT_EQ(run.log, expected);
  run = RunProbe(dir, "quit\nmove 2 2\n", "");
  EXPECT_EQ(run.result.exit_status, 0);
  EXPECT_TRUE(run.log.empty());
}

TEST(Script, BadLinesAndUnreadableScriptsEndWithStatus2) {
  TempDir dir;
  ProbeRun run = RunProbe(dir, "move 1 1\n# fine\n\nmove 1 1 right\n", "");
  EXPECT_EQ(run.result.exit_status, 2);
  EXPECT_NE(run.result.stderr_text.find("line 4"), std::string::npos) << run.result.stderr_text;
  EXPECT_TRUE(run.log.empty());  // nothing ran
  run = RunProbe(dir, "", "", {"LX_HEADLESS=" + dir.File("missing.txt")});
  EXPECT_EQ(run.result.exit_status, 2);
  EXPECT_NE(run.result.stderr_text.find("missing.txt"), std::string::npos);
}

// A script is read a line at a time: a 2 GiB file (sparse, so that the test writes little) runs
// in little memory as the same script with a short line would. A comment line of any length is
// passed over; a longer command line than the script reader takes is a bad line, found before
// anything runs.
// A quarter of the script's size for the program's data: what reads the script whole fails. The
// address sanitizer's shadow memory counts as data, so that build runs without the limit.
void LimitData() {
#ifndef LX_SANITIZE
  rlimit limit{512u << 20, 512u << 20};
  setrlimit(RLIMIT_DATA, &limit);
#endif
}

TEST(Script, AHugeScriptIsReadLineByLine) {
  constexpr off_t kScriptBytes = off_t{2} << 30;
  struct Case {
    const char* name;
    std::string head, tail;
    int exit_status;
    const char* error;
  };
  const Case cases[] = {
      {"one comment line of 2 GiB", "move 1 1\n# ", "\nmove 2 2\nmove 3 3\nquit\n", 0, ""},
      {"one command line of 2 GiB", "move 1 1\nmove 2 2", "\nquit\n", 2,
       "script line 2: a line longer than 65536 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir, short_dir;
    const std::string path = dir.File("huge.txt");
    WriteFile(path, c.head);
    EXPECT_EQ(truncate(path.c_str(), kScriptBytes - static_cast<off_t>(c.tail.size())), 0);
    std::ofstream(path, std::ios::app | std::ios::binary) << c.tail;
    ProbeRun run;
    HeadlessProcess process = StartHeadless(
        "", {"LX_HEADLESS=" + path, "LX_PROBE_LOG=" + dir.File("probe.log"), "LX_PROBE_STEPS="},
        dir.path, LimitData, LX_SCRIPT_PROBE);
    run.result = FinishHeadless(process, 300);
    run.log = Lines(ReadFile(dir.File("probe.log")));
    EXPECT_EQ(run.result.exit_status, c.exit_status) << run.result.stderr_text;
    EXPECT_NE(run.result.stderr_text.find(c.error), std::string::npos) << run.result.stderr_text;
    if (c.exit_status == 0) {
      ProbeRun short_run = RunProbe(short_dir, c.head + c.tail, "");
      EXPECT_EQ(run.log, short_run.log);
      EXPECT_GE(run.log.size(), 2u);
    } else {
      EXPECT_TRUE(run.log.empty()) << "nothing ran";
    }
  }
}

// Host settings that name a directory or a FIFO: one line on standard error and status 2, at once.
TEST(Script, SettingsNamingNoOrdinaryFileEndWithStatus2) {
  TempDir dir;
  mkfifo(dir.File("fifo").c_str(), 0600);
  mkdir(dir.File("ordner").c_str(), 0700);
  for (const char* name : {"LX_HEADLESS", "LX_SOUND_LOG", "LX_SPEECH_LOG"}) {
    for (const char* file : {"fifo", "ordner"}) {
      const std::string setting = std::string(name) + "=" + dir.File(file);
      SCOPED_TRACE(setting);
      HeadlessProcess process = StartHeadless("quit\n", {setting}, dir.path, {}, LX_SCRIPT_PROBE);
      RunResult result = FinishHeadless(process, 20);
      EXPECT_EQ(result.exit_status, 2);
      EXPECT_EQ(std::count(result.stderr_text.begin(), result.stderr_text.end(), '\n'), 1)
          << result.stderr_text;
    }
  }
}

TEST(Script, ACommandNotTakenEndsWithStatus4) {
  TempDir dir;
  ProbeRun run = RunProbe(dir, "move 5 5\nkey a\n", "mouseonly");
  EXPECT_EQ(run.result.exit_status, 4);
  EXPECT_NE(run.result.stderr_text.find("line 2 (key a)"), std::string::npos)
      << run.result.stderr_text;
  run = RunProbe(dir, "click 5 5\n", "keysonly");
  EXPECT_EQ(run.result.exit_status, 4);
  EXPECT_NE(run.result.stderr_text.find("line 1"), std::string::npos);
  // Once a mouse read has seen the press, any later poll takes the release: a program that reads
  // only keys after the click gets the next key.
  run = RunProbe(dir, "click 5 5\nkey a\nquit\n", "mouse;keysonly");
  EXPECT_EQ(run.result.exit_status, 0) << run.result.stderr_text;
  ASSERT_EQ(run.log.size(), 2u);
  EXPECT_NE(run.log[0].find("mouse 1 5 5"), std::string::npos) << run.log[0];
  EXPECT_NE(run.log[1].find("key 97"), std::string::npos) << run.log[1];
  // A timed wait of the program jumps to the moment the command times out.
  run = RunProbe(dir, "key a\n", "ms 100000");
  EXPECT_EQ(run.result.exit_status, 4);
}

TEST(ScriptParser, AcceptsEveryCommandForm) {
  std::vector<ScriptCommand> commands;
  int line = 0;
  std::string error;
  ASSERT_TRUE(
      ParseScript("\xEF\xBB\xBFmove 0 479\nclick 639 0 right\npress 1 2\nrelease\n"
                  "key Esc\nkey F1\nkey PgDn\nkey 1\ntype  x \nwait 2.25\nwait .5\n"
                  "shot dir/a b.png\ntext out.txt\nclose\nquit\n",
                  commands, line, error))
      << line << ": " << error;
  ASSERT_EQ(commands.size(), 15u);
  EXPECT_EQ(commands[0].op, ScriptOp::kMove);
  EXPECT_EQ(commands[0].y, 479);
  EXPECT_EQ(commands[1].button, 2);
  EXPECT_EQ(commands[2].button, 1);
  EXPECT_EQ(commands[4].keys[0].code, 27);
  EXPECT_EQ(commands[5].keys[0].scan, 59);
  EXPECT_EQ(commands[6].keys[0].scan, 81);
  EXPECT_EQ(commands[7].keys[0].code, '1');
  ASSERT_EQ(commands[8].keys.size(), 3u);  // " x " after the one blank
  EXPECT_EQ(commands[8].keys[0].code, ' ');
  EXPECT_EQ(commands[9].wait_ms, 2250);
  EXPECT_EQ(commands[10].wait_ms, 500);
  EXPECT_EQ(commands[11].file, "dir/a b.png");
  EXPECT_EQ(commands[12].op, ScriptOp::kText);
  EXPECT_EQ(commands[13].line, 14);
}

TEST(ScriptParser, RejectsWhatIsNotACommand) {
  const char* bad_lines[] = {"jump 1 2",
                             "move 640 0",
                             "move 0 480",
                             "move 1",
                             "move -1 2",
                             "click 1 2 left",
                             "press 1 2 3",
                             "release now",
                             "key",
                             "key Enterr",
                             "key ab",
                             "key f1",
                             "key F11",
                             "key €",
                             "type",
                             "type ",
                             "type \u200b",
                             "typeahead",
                             "typeahead ab",
                             "wait",
                             "wait -1",
                             "wait 1.2.3",
                             "wait x",
                             "shot",
                             "shot a.bmp",
                             "text",
                             "quit now",
                             "close 1",
                             "  # a comment must begin the line",
                             "MOVE 1 2"};
  for (const char* bad : bad_lines) {
    std::vector<ScriptCommand> commands;
    int line = 0;
    std::string error;
    EXPECT_FALSE(ParseScript(std::string("move 1 1\n") + bad + "\n", commands, line, error)) << bad;
    EXPECT_EQ(line, 2) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}
