// The history's lines: written and read back whole, every malformed line skipped and counted,
// and appended through the platform with its header, its rotation and its switch.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "history/history.h"
#include "platform/dos.h"
#include "platform/internal/host_settings.h"
#include "settings/internal/settings_internal.h"
#include "support/test_support.h"

namespace {

HistoryLine Answer(int record, std::string question, std::string typed, bool right) {
  HistoryLine line;
  line.time = "2027-01-04T10:15:00+01:00";
  line.library = "C:\\LERNOX\\BIB\\VOKABELN.BIB";
  line.host_path = "/home/anna/.local/share/lernox/BIB/VOKABELN.BIB";
  line.record = record;
  line.question = std::move(question);
  line.answer = std::move(typed);
  line.right = right;
  line.mode = "3";
  line.answer_ms = 1234;
  return line;
}

std::vector<HistoryLine> ParseAll(std::string_view bytes, HistoryReadCounts& counts) {
  std::vector<HistoryLine> lines;
  counts = ParseHistory(bytes, [&](const HistoryLine& line) { lines.push_back(line); });
  return lines;
}

void ExpectSame(const HistoryLine& a, const HistoryLine& b) {
  EXPECT_EQ(a.kind, b.kind);
  EXPECT_EQ(a.time, b.time);
  EXPECT_EQ(a.library, b.library);
  EXPECT_EQ(a.host_path, b.host_path);
  EXPECT_EQ(a.record, b.record);
  EXPECT_EQ(a.question, b.question);
  EXPECT_EQ(a.answer, b.answer);
  EXPECT_EQ(a.right, b.right);
  EXPECT_EQ(a.mode, b.mode);
  EXPECT_EQ(a.answer_ms, b.answer_ms);
  EXPECT_EQ(a.record_count, b.record_count);
}

TEST(HistoryFile, LinesAreQuotedAsTheFormatSaysAndReadBackWhole) {
  HistoryLine start = Answer(0, "", "", false);
  start.kind = HistoryKind::kStart;
  start.record_count = 12;
  start.answer_ms = 0;
  EXPECT_EQ(HistoryCsvLine(start),
            "start,2027-01-04T10:15:00+01:00,C:\\LERNOX\\BIB\\VOKABELN.BIB,"
            "/home/anna/.local/share/lernox/BIB/VOKABELN.BIB,,,,,3,,12\n");
  const HistoryLine quoted = Answer(7, "Haus, \"groß\"", "hause,\"", false);
  EXPECT_EQ(HistoryCsvLine(quoted),
            "antwort,2027-01-04T10:15:00+01:00,C:\\LERNOX\\BIB\\VOKABELN.BIB,"
            "/home/anna/.local/share/lernox/BIB/VOKABELN.BIB,7,\"Haus, \"\"groß\"\"\","
            "\"hause,\"\"\",0,3,1234,\n");
  HistoryLine odd_path = Answer(1, "Straße", "", true);
  odd_path.host_path = "/tmp/zwei\nZeilen\r, \"x\"/L.BIB";

  std::string file = std::string(kHistoryHeader) + "\n";
  for (const HistoryLine& line : {start, quoted, odd_path}) file += HistoryCsvLine(line);
  HistoryReadCounts counts;
  const std::vector<HistoryLine> lines = ParseAll(file, counts);
  EXPECT_EQ(counts.lines, 3);
  EXPECT_EQ(counts.skipped, 0);
  ASSERT_EQ(lines.size(), 3u);
  ExpectSame(lines[0], start);
  ExpectSame(lines[1], quoted);
  ExpectSame(lines[2], odd_path);
}

// A hand edit, a torn last line, a stray quote: each skipped and counted, the lines around them
// read, and the history's own header (again after a rotation or a copy) neither.
TEST(HistoryFile, MalformedLinesAreSkippedAndCounted) {
  const std::string good = HistoryCsvLine(Answer(2, "Haus", "house", true));
  const std::vector<std::string> bad = {
      "antwort,2027-01-04T10:15:00+01:00,C:\\L.BIB,/L.BIB,2,Haus,house,1,3,1234\n",   // 10 fields
      "antwort,2027-01-04T10:15:00+01:00,C:\\L.BIB,/L.BIB,0,Haus,house,1,3,1234,\n",  // record 0
      "antwort,2027-01-04T10:15:00+01:00,C:\\L.BIB,/L.BIB,2,Haus,house,2,3,1234,\n",  // richtig 2
      "antwort,2027-01-04 10:15:00,C:\\L.BIB,/L.BIB,2,Haus,house,1,3,1234,\n",        // time
      "antwort,2027-01-04T10:15:00+01:00,C:\\L.BIB,/L.BIB,2,Haus,house,1,3,-5,\n",    // ms
      "antwort,2027-01-04T10:15:00+01:00,C:\\L.BIB,/L.BIB,2,Haus,house,1,3,12,4\n",   // anzahl
      "start,2027-01-04T10:15:00+01:00,C:\\L.BIB,/L.BIB,2,,,,3,,4\n",                 // datensatz
      "frage,2027-01-04T10:15:00+01:00,C:\\L.BIB,/L.BIB,,,,,3,,4\n",                  // art
      "antwort,2027-01-04T10:15:00+01:00,C:\\L.BIB,/L.BIB,2,Ha\"us,x,1,3,1,\n",       // quote
      "\n",
  };
  for (const std::string& line : bad) {
    SCOPED_TRACE(line);
    HistoryReadCounts counts;
    const std::string file = std::string(kHistoryHeader) + "\n" + good + line + good +
                             std::string(kHistoryHeader) + "\n" + good;
    EXPECT_EQ(ParseAll(file, counts).size(), 3u);
    EXPECT_EQ(counts.skipped, 1);
  }
  HistoryReadCounts counts;
  const std::string torn = good + good.substr(0, 40);
  EXPECT_EQ(ParseAll(torn, counts).size(), 1u);
  EXPECT_EQ(counts.skipped, 1);
  // A quote opened by a hand edit and never closed swallows no more than a few lines.
  const std::string open_quote = good + "antwort,\"2027\n" + good + good + good + good + good;
  EXPECT_EQ(ParseAll(open_quote, counts).size(), 6u);
  EXPECT_EQ(counts.skipped, 1);
}

TEST(HistoryFile, TimesCountFromTheirOffset) {
  int64_t seconds = 0;
  ASSERT_TRUE(HistoryTimeSeconds("1970-01-01T01:00:00+01:00", seconds));
  EXPECT_EQ(seconds, 0);
  ASSERT_TRUE(HistoryTimeSeconds("2027-01-04T10:15:00-02:30", seconds));
  EXPECT_EQ(seconds, 1799066700);
  EXPECT_FALSE(HistoryTimeSeconds("2027-13-04T10:15:00+01:00", seconds));
  EXPECT_FALSE(HistoryTimeSeconds("2027-01-04T10:15:00Z", seconds));
}

struct AppendFixture : ::testing::Test {
  TempDir dir;
  void SetUp() override {
    ResetSettingsValues();
    setenv("LX_DRIVES", ("D=" + dir.path).c_str(), 1);
    unsetenv("LX_VERLAUF");
    DosReset();
    InstallDir = "D:\\";
  }
  void TearDown() override {
    unsetenv("LX_DRIVES");
    unsetenv("LX_VERLAUF");
    DosReset();
    ResetSettingsValues();
  }
};

TEST_F(AppendFixture, ANewFileGetsTheHeaderAndAFullOneMovesAside) {
  const HistoryLine line = Answer(1, "Haus", "house", true);
  AppendHistoryLine(line);
  AppendHistoryLine(line);
  const std::string two =
      std::string(kHistoryHeader) + "\n" + HistoryCsvLine(line) + HistoryCsvLine(line);
  EXPECT_EQ(ReadFile(dir.File("VERLAUF.CSV")), two);

  // Rotation at a small limit: the full file becomes the old one, the old one before it goes.
  WriteFile(dir.File("VERLAUF.1.CSV"), "older\n");
  EXPECT_EQ(DosAppendRecord("D:\\VERLAUF.CSV", "x\n", "h\n", "D:\\VERLAUF.1.CSV",
                            static_cast<int64_t>(two.size())),
            0);
  EXPECT_EQ(ReadFile(dir.File("VERLAUF.1.CSV")), two);
  EXPECT_EQ(ReadFile(dir.File("VERLAUF.CSV")), "h\nx\n");

  // A torn last line stays a line of its own: the next record begins on a line of its own.
  WriteFile(dir.File("VERLAUF.CSV"), "h\nx\nantwort,2027");
  EXPECT_EQ(DosAppendRecord("D:\\VERLAUF.CSV", "y\n", "h\n", "D:\\VERLAUF.1.CSV", 1000), 0);
  EXPECT_EQ(ReadFile(dir.File("VERLAUF.CSV")), "h\nx\nantwort,2027\ny\n");

  HistoryReadCounts counts;
  int taken = 0;
  ASSERT_TRUE(ReadHistoryFile(
      "D:\\VERLAUF.1.CSV", [&](const HistoryLine&) { ++taken; }, counts));
  EXPECT_EQ(taken, 2);
  EXPECT_EQ(counts.lines, 2);
  EXPECT_FALSE(ReadHistoryFile(
      "D:\\FEHLT.CSV", [&](const HistoryLine&) { ++taken; }, counts));
}

TEST_F(AppendFixture, SwitchedOffWritesNothingAndAFolderInTheWayIsNoFault) {
  setenv("LX_VERLAUF", "0", 1);
  ReadHostSettings();
  AppendHistoryLine(Answer(1, "Haus", "house", true));
  EXPECT_FALSE(std::filesystem::exists(dir.File("VERLAUF.CSV")));
  setenv("LX_VERLAUF", "1", 1);
  ReadHostSettings();
  std::filesystem::create_directory(dir.File("VERLAUF.CSV"));
  AppendHistoryLine(Answer(1, "Haus", "house", true));
  EXPECT_NE(DosAppendRecord("D:\\VERLAUF.CSV", "x\n", "", "D:\\VERLAUF.1.CSV", 100), 0);
}

}  // namespace
