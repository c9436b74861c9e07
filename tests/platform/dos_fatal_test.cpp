// The fatal error report end to end: a program that meets a missing file or a short file shows
// the failure and the DOS path on the text screen and on standard error, waits for a key and ends
// with status 1, leaving what it wrote before complete on disk.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_support.h"

namespace {

struct Report {
  RunResult run;
  std::string screen;
  std::string written;
};

Report RunProbe(const TempDir& dir, const std::string& dos_path) {
  Report report;
  std::string script = "text " + dir.File("screen.txt") + "\nkey Enter\n";
  report.run = RunHeadless(
      script,
      {"LX_DRIVES=D=" + dir.path, "LX_PROBE_PATH=" + dos_path, "LX_PROBE_WRITTEN=D:\\PROTOKOL.TXT"},
      "", LX_DOS_PROBE);
  report.screen = ReadFile(dir.File("screen.txt"));
  report.written = ReadFile(dir.File("PROTOKOL.TXT"));
  return report;
}

std::string FirstLines(const std::string& screen, int count) {
  std::size_t end = 0;
  for (int i = 0; i < count && end != std::string::npos; ++i) end = screen.find('\n', end + 1);
  return screen.substr(0, end);
}

TEST(DosFatalReport, MissingFile) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("Kurse"));
  Report report = RunProbe(dir, "D:\\KURSE\\..\\LERNOX.SET");
  EXPECT_EQ(report.run.exit_status, 1) << report.run.stderr_text;
  EXPECT_EQ(FirstLines(report.screen, 4),
            "Laufzeitfehler 53: Datei nicht gefunden\nPfad: D:\\KURSE\\..\\LERNOX.SET\n\n"
            "Programmabbruch. Bitte eine Taste drücken.");
  EXPECT_EQ(report.run.stderr_text,
            "Laufzeitfehler 53: Datei nicht gefunden\nPfad: D:\\KURSE\\..\\LERNOX.SET\n");
  EXPECT_EQ(report.written, "vor dem Fehler\r\n");
}

TEST(DosFatalReport, ShortFile) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("Installation"));
  WriteFile(dir.File("Installation/lernox.men"), "A1\r\nA2\r\n");
  Report report = RunProbe(dir, "D:\\INSTAL~1\\LERNOX.MEN");
  EXPECT_EQ(report.run.exit_status, 1) << report.run.stderr_text;
  EXPECT_EQ(FirstLines(report.screen, 2),
            "Laufzeitfehler 62: Eingabe nach Dateiende\nPfad: D:\\INSTAL~1\\LERNOX.MEN");
  EXPECT_NE(report.run.stderr_text.find("Eingabe nach Dateiende"), std::string::npos);
  EXPECT_EQ(report.written, "vor dem Fehler\r\nA1\r\nA2\r\n");
}

TEST(DosFatalReport, WaitsForAKey) {
  TempDir dir;
  RunResult run = RunHeadless("wait 30\n", {"LX_DRIVES=D=" + dir.path, "LX_PROBE_PATH=D:\\FEHLT"},
                              "", LX_DOS_PROBE);
  EXPECT_EQ(run.exit_status, 3);  // the script ran out while the report still waited
}

}  // namespace
