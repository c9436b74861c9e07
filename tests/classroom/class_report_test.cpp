// The teacher's report of a class's hand-ins: the totals per code, the records most pupils
// answered wrong with the wrong answers several typed, the library of those records, and the
// hand-ins read from the share with the teacher's password from the secret store.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "classroom/class_fixture.h"

namespace {

constexpr std::string_view kLibrary =
    "Englisch\n(\nBaum\n#\ntree\n)\n(\nFüße\n#\nfeet\n)\n(\nHaus\n#\nhouse\n)\n";

// One pupil's round over the three records: the answers typed, right when they are the
// library's.
std::string Round(const std::string& pupil_dir, const std::vector<std::string>& typed) {
  const std::vector<std::string> questions = {"Baum", "Füße", "Haus"},
                                 answers = {"tree", "feet", "house"};
  const std::string start =
      ",C:\\" + pupil_dir + "\\ENGLISCH.BIB,/home/" + pupil_dir + "/Englisch 1.bib,";
  std::string lines = "start,2027-01-04T10:00:00+01:00" + start + ",,,,1,,3\n";
  for (int i = 0; i < 3; ++i)
    lines +=
        "antwort,2027-01-04T10:00:0" + std::to_string(i + 1) + "+01:00" + start +
        std::to_string(i + 1) + "," + questions[static_cast<std::size_t>(i)] + "," +
        typed[static_cast<std::size_t>(i)] + "," +
        (typed[static_cast<std::size_t>(i)] == answers[static_cast<std::size_t>(i)] ? "1" : "0") +
        ",1,1000,\n";
  return lines + "ende,2027-01-04T10:01:00+01:00" + start + ",,,,1,,3\n";
}

// Four pupils: three write "the foots" for Füße, one "foot"; P4 also misses Haus.
void WriteHandIns(const TempDir& folder) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> pupils = {
      {"P1", {"tree", "the foots", "house"}},
      {"P2", {"tree", "the foots", "house"}},
      {"P3", {"tree", "the foots", "house"}},
      {"P4", {"tree", "foot", "hause"}}};
  for (const auto& [code, typed] : pupils)
    WriteFile(folder.File(code + "-20270104T100000-ab12.csv"),
              std::string(kHistoryHeader) + Round(code, typed));
  WriteFile(folder.File("notiz.txt"), "no hand-in");
}

TEST(ClassReport, NamesTheMostMissedRecordsAndTheAnswersSeveralPupilsTyped) {
  TempDir folder("lxabgaben");
  WriteHandIns(folder);
  WriteFile(folder.File("Englisch 1.bib"), std::string(kLibrary));
  const ToolRun run =
      RunToolProgram(LX_KLASSE,
                     {"klasse", "auswertung", folder.path, "--html", folder.File("klasse.html"),
                      "--fehlerliste", folder.File("FEHLER.BIB")},
                     folder.path);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Klasse: 4 Schüler, 4 Abgaben"), std::string::npos) << run.out;
  // Every pupil: one round, three answers.
  EXPECT_NE(run.out.find("P1               1          3   66,7 %"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("P4               1          3   33,3 %"), std::string::npos) << run.out;
  const std::size_t feet =
      run.out.find("Englisch 1.bib, Datensatz 2 »Füße«: 4 Schüler von 4 falsch");
  const std::size_t house =
      run.out.find("Englisch 1.bib, Datensatz 3 »Haus«: 1 Schüler von 4 falsch");
  ASSERT_NE(feet, std::string::npos) << run.out;
  ASSERT_NE(house, std::string::npos) << run.out;
  EXPECT_LT(feet, house);
  EXPECT_NE(run.out.find("    3 Schüler schrieben »the foots«\n"), std::string::npos);
  EXPECT_EQ(run.out.find("»foot«"), std::string::npos) << "one pupil alone is no pattern";
  EXPECT_EQ(run.out.find("Datensatz 1 »Baum«"), std::string::npos);

  const std::string html = ReadFile(folder.File("klasse.html"));
  EXPECT_NE(html.find("data-falsch=\"4\">4 Schüler von 4"), std::string::npos);
  EXPECT_NE(html.find("3 Schüler schrieben »the foots«"), std::string::npos);
  EXPECT_NE(html.find("<svg id=\"quoten\""), std::string::npos);
  // The library of the missed records, Füße first, with the library's own answers.
  EXPECT_EQ(ReadFile(folder.File("FEHLER.BIB")),
            "Die meistverfehlten Fragen der Klasse\n(\nFüße\n#\nfeet\n)\n(\nHaus\n#\nhouse\n)\n");
  const ToolRun check = RunTool({"check", folder.File("FEHLER.BIB")}, folder.path);
  EXPECT_EQ(check.status, 0) << check.out << check.err;
}

TEST(ClassReport, ReadsTheHandInsFromTheShareWithThePasswordOfTheSecretStore) {
  DavServer server;
  SKIP_WITHOUT_SERVER(server);
  TempDir folder("lxdavreport");
  TempDir hand_ins("lxhandins");
  WriteHandIns(hand_ins);
  for (const char* code : {"P1", "P2", "P3", "P4"}) {
    const std::string name = std::string(code) + "-20270104T100000-ab12.csv";
    server.Put(server.HandIns() + "/" + name, ReadFile(hand_ins.File(name)));
  }
  // The desktop's secret store, as libsecret's secret-tool answers a lookup.
  mkdir(folder.File("bin").c_str(), 0755);
  WriteFile(folder.File("bin/secret-tool"), "#!/bin/sh\n[ \"$1\" = lookup ] && printf geheim\n");
  chmod(folder.File("bin/secret-tool").c_str(), 0755);
  const std::string old_path = std::getenv("PATH");
  setenv("PATH", (folder.File("bin") + ":" + old_path).c_str(), 1);
  const std::string url =
      "http://lehrer@127.0.0.1:" + std::to_string(server.port) + "/dav/abgaben/";
  const ToolRun run = RunToolProgram(LX_KLASSE, {"klasse", "auswertung", url}, folder.path);
  setenv("PATH", old_path.c_str(), 1);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Klasse: 4 Schüler, 4 Abgaben"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("3 Schüler schrieben »the foots«"), std::string::npos) << run.out;
}

}  // namespace
