// `lernox verlauf`: five virtual days of learning three libraries in the window, and what the
// history, the summary and the HTML report say of them, number for number.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "history/history.h"
#include "lernox/tool_run.h"
#include "support/dialog_script.h"

using namespace dialog_script;

namespace {

struct Library {
  const char* name;
  std::vector<std::pair<std::string, std::string>> records;
};
// The order matters twice: Round::library indexes this table, and the file dialog lists by name,
// so the entries must stay sorted for index + 1 to be the right row.
const std::vector<Library> kLibraries = {
    {"A.BIB", {{"Haus", "house"}, {"Maus", "mouse"}, {"Baum", "tree"}}},
    {"B.BIB", {{"eins", "one"}, {"zwei", "two"}}},
    {"C.BIB", {{"rot", "red"}, {"blau", "blue"}}},
};

// A round: the library (0 to 2) and the answers typed, in the order of mode 1.
struct Round {
  // One typed answer belongs to each record of the library, in record order, because the checks
  // pair typed[i] with records[i]. A wrong answer here is the question in small letters, such as
  // "maus" for "Maus".
  int library;
  std::vector<std::string> typed;
};
// Day by day from 2027-01-04.
const std::vector<std::vector<Round>> kDays = {
    {{0, {"house", "maus", "tree"}}},
    {{0, {"house", "mouse", "baum"}}, {1, {"one", "zwei"}}},
    {{2, {"red", "blue"}}},
    {{1, {"one", "two"}}, {2, {"rot", "blue"}}},
    {{0, {"house", "mouse", "tree"}}},
};

// A title line and then five lines a record, so A.BIB with three records has 1 + 3 * 5 = 16 lines.
std::string LibraryFile(const Library& library) {
  std::vector<std::string> lines = {"Vokabeln"};
  for (const auto& [question, answer] : library.records)
    lines.insert(lines.end(), {"(", question, "#", answer, ")"});
  return CrLfLines(lines);
}

// Quiet settings: mode 1, no pictures, melodies or correction window, the question for ever.
void QuietSettings(const std::string& path) {
  std::vector<std::string> lines = LogLines(ReadFile(path));
  // The resize pads a short file with empty lines and cuts a long one, so the entries set below
  // exist whatever the file held. The map's keys count lines from 1, hence the - 1 at the
  // assignment.
  lines.resize(20);
  for (const auto& [entry, value] : std::map<int, std::string>{
           {1, "1"}, {3, "AUS"}, {6, "AUS"}, {7, "0"}, {8, "DAUER"}, {9, "AUS"}})
    lines[static_cast<size_t>(entry - 1)] = value;
  WriteFile(path, CrLfLines(lines));
}

// The leading zero is fixed in the text, so the index may go up to 5 (2027-01-09); 6 would give
// "2027-01-010".
std::string Day(int index) {
  return "2027-01-0" + std::to_string(4 + index);
}

// Each day is a process of its own, so what the days share is what the program keeps in the
// install directory. A failed session ends SetUp with a fatal failure, and googletest then skips
// the test body instead of reporting mismatches that only follow from it.
struct HistoryRun : ::testing::Test {
  DialogRun run;
  void SetUp() override {
    QuietSettings(run.install.dir.File("LERNOX.SET"));
    for (const Library& library : kLibraries)
      WriteFile(run.drive_d.File(library.name), LibraryFile(library));
    // A session before the history: its round counts in the days.
    WriteFile(run.install.dir.File("LERNOX.LOG"),
              CrLfLines({"========================================",
                         "Start der Sitzung am: 01.01.2027", "Start der Sitzung um: 09:00:00",
                         "Bibliothek: d:\\A.BIB", "Fragemodus : 1", "Fragen     : 3",
                         "Richtig    : 4", "Falsch     : 1", "Zeit       : 60 Sekunden"}));
    // The rounds of one day run in the same session, one after the other, and "quit" comes once
    // after the last. The clock starts at 10:00 on each day; two rounds take a little over four
    // minutes, so the times stay within that hour, which the test relies on.
    for (std::size_t day = 0; day < kDays.size(); ++day) {
      std::string script;
      for (const Round& round : kDays[day]) {
        // The file dialog lists drive D:'s libraries by name, from row 1.
        script += std::string(kLoad) + kDriveD + ClickRow(round.library + 1) + kOk + "wait 2\n" +
                  "click 250 167\nwait 0.05\n";
        // Two minutes a round, most of them on the first question.
        script += "wait 120\n";
        for (const std::string& typed : round.typed) script += "type " + typed + "\nkey Enter\n";
        script += "wait 0.5\nclick 118 268\nclick 546 298\nwait 0.5\n";
      }
      const RunResult result =
          RunHeadless(script + "quit\n",
                      {run.install.Environment(), "LX_DRIVES=D=" + run.drive_d.path,
                       "TZ=Europe/Berlin", "LX_CLOCK=" + Day(static_cast<int>(day)) + "T10:00:00"},
                      run.work.path);
      ASSERT_EQ(result.exit_status, 0) << result.stderr_text;
    }
  }
  std::string HistoryPath() const { return run.install.dir.File("VERLAUF.CSV"); }
};

TEST_F(HistoryRun, TheHistoryTheSummaryAndTheReportHoldWhatWasLearned) {
  // Every line as expected: a start, the answers, an end for each round.
  std::vector<HistoryLine> lines;
  // The callback gets the lines in file order. Nothing may be skipped here, so the one skipped
  // line reported later can only be the torn one added below.
  const HistoryReadCounts counts = ParseHistory(
      ReadFile(HistoryPath()), [&](const HistoryLine& line) { lines.push_back(line); });
  EXPECT_EQ(counts.skipped, 0);
  // This position runs on across rounds and days and is not reset, so the loops demand one
  // unbroken sequence of lines.
  std::size_t at = 0;
  for (std::size_t day = 0; day < kDays.size(); ++day) {
    for (const Round& round : kDays[day]) {
      const Library& library = kLibraries[static_cast<std::size_t>(round.library)];
      const std::string dos_path = std::string("d:\\") + library.name;
      const std::string host_path = run.drive_d.File(library.name);
      // Takes the next line, checks what holds for the three kinds alike and returns it for the
      // checks of its own kind. As a call moves the position on, it must be made once per expected
      // line and in the order of the file.
      const auto expect_line = [&](HistoryKind kind) -> const HistoryLine& {
        EXPECT_LT(at, lines.size());
        const HistoryLine& line = lines[std::min(at++, lines.size() - 1)];
        EXPECT_EQ(line.kind, kind);
        // The first 14 characters are the date and "T10:"; minutes and seconds are left open,
        // since they depend on how long the session took. From character 19, after the seconds,
        // comes the offset, +01:00 because Berlin has winter time in January.
        EXPECT_EQ(line.time.substr(0, 14), Day(static_cast<int>(day)) + "T10:");
        EXPECT_EQ(line.time.substr(19), "+01:00");
        EXPECT_EQ(line.library, dos_path);
        EXPECT_EQ(line.host_path, host_path);
        EXPECT_EQ(line.mode, "1");
        return line;
      };
      EXPECT_EQ(expect_line(HistoryKind::kStart).record_count,
                static_cast<int>(library.records.size()));
      for (std::size_t i = 0; i < round.typed.size(); ++i) {
        const HistoryLine& line = expect_line(HistoryKind::kAnswer);
        EXPECT_EQ(line.record, static_cast<int>(i + 1));
        EXPECT_EQ(line.question, library.records[i].first);
        EXPECT_EQ(line.answer, round.typed[i]);
        // The expected verdict comes from the tables: "maus" against "mouse" must be stored as
        // wrong, "house" against "house" as right.
        EXPECT_EQ(line.right, round.typed[i] == library.records[i].second);
        // The script waits 120 seconds before it types the first answer, so that one must have
        // taken at least 120000 ms. The later answers follow at once and have no useful lower
        // bound.
        EXPECT_GE(line.answer_ms, i == 0 ? 120000 : 0);
      }
      EXPECT_EQ(expect_line(HistoryKind::kEnd).record_count,
                static_cast<int>(library.records.size()));
    }
  }
  // Seven starts, 17 answers and seven ends make 31 lines. Without this check surplus lines after
  // the last round would go unnoticed.
  EXPECT_EQ(at, lines.size());

  // A line torn by a kill at the end: skipped and counted.
  WriteFile(HistoryPath(), ReadFile(HistoryPath()) + "antwort,2027-01-08T10:5");
  // The tool learns the install directory and the present time from the environment. Both
  // variables are removed after the call so that they do not reach later runs in this process.
  setenv("LERNOX", run.install.dir.path.c_str(), 1);
  setenv("LX_CLOCK", "2027-01-08T18:00:00", 1);
  const std::string html_path = run.work.File("bericht.html");
  const ToolRun tool = RunTool({"verlauf", "--html", html_path, "--nicht-oeffnen"}, run.work.path);
  unsetenv("LERNOX");
  unsetenv("LX_CLOCK");
  // The torn line is no error: the status stays 0, stderr stays empty and the line is only
  // counted. In the summary the old log adds its day to the learning days (5 + 1 = 6), while its 5
  // answers and its minute stay out of the totals and its round and answers get a line of their
  // own.
  EXPECT_EQ(tool.status, 0) << tool.err;
  EXPECT_EQ(tool.err, "");
  // 17 answers, 13 right; seven rounds of a little over two minutes each.
  EXPECT_EQ(tool.out,
            "Lernverlauf vom 2027-01-01 bis 2027-01-08\n"
            "Lerntage: 6, Runden: 7, Antworten: 17, richtig: 76,5 %, Minuten: 14\n"
            "Aus LERNOX.LOG, vor dem Verlauf: 1 Runden, 5 Antworten\n"
            "Übersprungene Zeilen: 1\n"
            "d:\\A.BIB: 3 Runden, 9 Antworten, 77,8 % richtig, 6 Minuten, zuletzt 2027-01-08\n"
            "d:\\B.BIB: 2 Runden, 4 Antworten, 75,0 % richtig, 4 Minuten, zuletzt 2027-01-07\n"
            "d:\\C.BIB: 2 Runden, 4 Antworten, 75,0 % richtig, 4 Minuten, zuletzt 2027-01-07\n"
            "Bericht: " +
                html_path + "\n");

  const std::string html = ReadFile(html_path);
  // The search is for exact text, so spacing and key order in the report's data count too. With 5
  // answers at 200 pixels one answer is 40 pixels high: 2 right and 1 wrong on 2027-01-04 give 80
  // and 40.
  for (const std::string& expected : std::vector<std::string>{
           "data-wert=\"lerntage\">6<",
           "data-wert=\"runden\">7<",
           "data-wert=\"antworten\">17<",
           "data-wert=\"richtig\">76,5 %<",
           "data-wert=\"minuten\">14<",
           "data-wert=\"uebersprungen\">1<",
           // The days: the tallest (5 answers) is 200 pixels high.
           "data-tag=\"2027-01-01\" data-richtig=\"4\" data-falsch=\"1\"",
           "data-tag=\"2027-01-04\" data-richtig=\"2\" data-falsch=\"1\"",
           "data-tag=\"2027-01-05\" data-richtig=\"3\" data-falsch=\"2\"",
           "data-tag=\"2027-01-06\" data-richtig=\"2\" data-falsch=\"0\"",
           "data-tag=\"2027-01-07\" data-richtig=\"3\" data-falsch=\"1\"",
           "data-tag=\"2027-01-08\" data-richtig=\"3\" data-falsch=\"0\"",
           "{\"tag\":\"2027-01-04\",\"richtig\":2,\"falsch\":1,\"richtig_px\":80,\"falsch_px\":40}",
           "{\"tag\":\"2027-01-05\",\"richtig\":3,\"falsch\":2,\"richtig_px\":120,\"falsch_px\":"
           "80}",
           "{\"tag\":\"2027-01-08\",\"richtig\":3,\"falsch\":0,\"richtig_px\":120,\"falsch_px\":0}",
           // The calendar's squares.
           "data-tag=\"2027-01-05\" data-antworten=\"5\"",
           "data-tag=\"2027-01-03\" data-antworten=\"0\"",
           // The libraries.
           "<td title=\"" + run.drive_d.File("A.BIB") +
               "\">d:\\A.BIB</td><td class=\"zahl\">3</td><td class=\"zahl\">9</td>"
               "<td class=\"zahl\">77,8 %</td><td class=\"zahl\">6</td><td>2027-01-08</td>",
           "\"bibliothek\":\"d:\\\\B.BIB\",\"runden\":2,\"antworten\":4,\"richtig\":3",
           "\"tage\":{\"2027-01-05\":[1,1],\"2027-01-07\":[2,0]}",
           // Wrong records, by library and record when equally often wrong, each with its answer.
           "\"fehler\":[{\"bibliothek\":\"d:\\\\A.BIB\",\"datensatz\":2,\"frage\":\"Maus\","
           "\"falsch\":1,\"gefragt\":3,\"antworten\":[[\"maus\",1]]},"
           "{\"bibliothek\":\"d:\\\\A.BIB\",\"datensatz\":3,\"frage\":\"Baum\",\"falsch\":1,"
           "\"gefragt\":3,\"antworten\":[[\"baum\",1]]},"
           "{\"bibliothek\":\"d:\\\\B.BIB\",\"datensatz\":2,\"frage\":\"zwei\",\"falsch\":1,"
           "\"gefragt\":2,\"antworten\":[[\"zwei\",1]]},"
           "{\"bibliothek\":\"d:\\\\C.BIB\",\"datensatz\":1,\"frage\":\"rot\",\"falsch\":1,"
           "\"gefragt\":2,\"antworten\":[[\"rot\",1]]}]",
           // Haus alone was right in each of its last three askings.
           "\"sicher\":[{\"bibliothek\":\"d:\\\\A.BIB\",\"datensatz\":1,\"frage\":\"Haus\"}]",
       })
    EXPECT_NE(html.find(expected), std::string::npos) << expected;
  // One file with nothing outside it.
  for (const char* outside : {"src=", "href=", "url(", "@import"})
    EXPECT_EQ(html.find(outside), std::string::npos) << outside;
  // In Chromium the bars of these days have the heights their counts give (skipped, 77, where
  // Chromium or playwright-core is missing).
  const std::string chromium =
      std::string("sh '") + LX_SOURCE_DIR + "/tests/web/report_test.sh' '" + LX_TOOL + "' '" +
      run.install.dir.path +
      "' 2027-01-08 2027-01-01:4:1,2027-01-04:2:1,2027-01-05:3:2,2027-01-06:2:0,"
      "2027-01-07:3:1,2027-01-08:3:0 >/dev/null";
  // std::system returns a wait status, not the exit code, hence the macros. The day:right:wrong
  // list in the command repeats the counts of kDays and of the old log and has to change with
  // them.
  const int shown = std::system(chromium.c_str());
  EXPECT_TRUE(WIFEXITED(shown) && (WEXITSTATUS(shown) == 0 || WEXITSTATUS(shown) == 77))
      << chromium;

  // Chosen by a library and a day.
  setenv("LERNOX", run.install.dir.path.c_str(), 1);
  // The library is given by its host path and the day as day.month.year. The first round of B.BIB
  // was on 2027-01-05 itself, so two rounds are found only if the starting day is included.
  const ToolRun chosen =
      RunTool({"verlauf", "--seit", "05.01.2027", "--bibliothek", run.drive_d.File("B.BIB"),
               "--html", html_path, "--nicht-oeffnen"},
              run.work.path);
  // A bare file name in small letters must find d:\B.BIB as well.
  const ToolRun by_name = RunTool(
      {"verlauf", "--bibliothek", "b.bib", "--html", html_path, "--nicht-oeffnen"}, run.work.path);
  unsetenv("LERNOX");
  EXPECT_EQ(chosen.status, 0);
  EXPECT_NE(chosen.out.find("Lerntage: 2, Runden: 2, Antworten: 4, richtig: 75,0 %"),
            std::string::npos)
      << chosen.out;
  EXPECT_EQ(chosen.out.find("A.BIB"), std::string::npos);
  EXPECT_NE(by_name.out.find("Runden: 2, Antworten: 4,"), std::string::npos) << by_name.out;
}

// An install directory without a history is a normal state: status 0, zeros, and "-" for the
// share, as there are no answers to divide by. Without --html the report goes to VERLAUF.HTML in
// the install directory. A word that is no date and a missing LERNOX are wrong calls with status
// 2.
TEST(HistoryCommand, WithoutAHistoryOrWithBadWordsItSaysSo) {
  TempDir install, work;
  setenv("LERNOX", install.path.c_str(), 1);
  ToolRun run = RunTool({"verlauf", "--nicht-oeffnen"}, work.path);
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("Noch kein Lernverlauf"), std::string::npos);
  EXPECT_NE(run.out.find("Lerntage: 0, Runden: 0, Antworten: 0, richtig: -, Minuten: 0"),
            std::string::npos)
      << run.out;
  EXPECT_TRUE(std::filesystem::exists(install.File("VERLAUF.HTML")));
  run = RunTool({"verlauf", "--seit", "gestern"}, work.path);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("--seit gestern ist kein Datum"), std::string::npos);
  // This both clears the variable for other tests and sets up the last case, which needs it to be
  // absent.
  unsetenv("LERNOX");
  run = RunTool({"verlauf"}, work.path);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("LERNOX"), std::string::npos);
}

}  // namespace
