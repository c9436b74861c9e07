// The class commands against a real WebDAV server on 127.0.0.1 (Debian's Apache with mod_dav,
// configured by tests/classroom/webdav/): the lists fetched and fetched again when changed,
// hand-ins that arrive whole and never overwrite, that wait while the server is down or failing,
// and the Nextcloud-style public share.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "classroom/class_fixture.h"
#include "learning/learn_script.h"
#include "support/dialog_script.h"

namespace {

namespace fs = std::filesystem;

TEST(ClassLists, AreFetchedOnceAndAgainWhenChanged) {
  DavServer server;
  SKIP_WITHOUT_SERVER(server);
  server.Put(server.Lists() + "/Englisch 1.bib", "Englisch\r\n(\r\nBaum\r\n#\r\ntree\r\n)\r\n");
  server.Put(server.Lists() + "/FRANZ.BIB", "Französisch\n(\nBaum\n#\narbre\n)\n");
  server.Put(server.Lists() + "/.versteckt", "nicht holen");
  Pupil pupil;
  pupil.Connect(server, "P01");
  ToolRun run = pupil.Run({"klasse", "holen"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string mirror = pupil.folder.File("KLASSE");
  EXPECT_EQ(FilesIn(mirror), (std::vector<std::string>{"Englisch 1.bib", "FRANZ.BIB"}));
  EXPECT_EQ(ReadFile(mirror + "/Englisch 1.bib"), ReadFile(server.Lists() + "/Englisch 1.bib"));
  EXPECT_NE(pupil.Run({"klasse", "holen"}).out.find("0 geholt"), std::string::npos);

  sleep(1);  // a new modification time gives Apache's ETag a new value
  server.Put(server.Lists() + "/FRANZ.BIB", "Französisch\n(\nHaus\n#\nmaison\n)\n");
  run = pupil.Run({"klasse", "holen"});
  EXPECT_NE(run.out.find("1 geholt"), std::string::npos) << run.out;
  EXPECT_EQ(ReadFile(mirror + "/FRANZ.BIB"), "Französisch\n(\nHaus\n#\nmaison\n)\n");

  // With the server gone, the copies stay and the command says why.
  server.Stop();
  run = pupil.Run({"klasse", "holen"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("die letzten Kopien bleiben"), std::string::npos) << run.err;
  EXPECT_EQ(FilesIn(mirror).size(), 2u);
}

// The window program's file dialog on the drive the copy of the lists is: it lists the share's
// library and loads it, with its count of questions in the panel.
TEST(ClassLists, TheFileDialogListsAndLoadsALibraryFromTheShare) {
  using namespace dialog_script;
  DavServer server;
  SKIP_WITHOUT_SERVER(server);
  server.Put(server.Lists() + "/ENGLISCH.BIB",
             "Englisch\r\n(\r\nBaum\r\n#\r\ntree\r\n)\r\n(\r\nHaus\r\n#\r\nhouse\r\n)\r\n");
  Pupil pupil;
  pupil.Connect(server, "P05");
  ASSERT_EQ(pupil.Run({"klasse", "holen"}).status, 0);
  server.Stop();  // learned offline from here on
  DialogRun run;
  // The drive's root is the copy: its first row is the share's library.
  const std::string script = std::string(kLoad) + kDriveD + run.Shot("liste.pgm") + ClickRow(1) +
                             kOk + "wait 2\n" + run.Shot("geladen.pgm") + kLeave + "key Enter\n";
  const RunResult result =
      RunHeadless(script, {run.install.Environment(), "LX_DRIVES=D=" + pupil.folder.File("KLASSE")},
                  run.work.path);
  ASSERT_EQ(result.exit_status, 0) << result.stderr_text;
  EXPECT_EQ(ListRow(run.Screen("liste.pgm"), 1).text, "ENGLISCH.BIB");
  const Pgm loaded = run.Screen("geladen.pgm");
  EXPECT_EQ(PanelLine(loaded, 3), "Datei   :ENGLISCH.BIB");
  EXPECT_EQ(PanelLine(loaded, 4), "Fragen  :2");
}

// A round learned in the window program reaches the teacher's share: its start, each judged
// answer as typed, and its end.
TEST(ClassHandIn, ARoundLearnedInTheProgramArrives) {
  DavServer server;
  SKIP_WITHOUT_SERVER(server);
  learn_script::LearnRun run;
  run.library = learn_script::Library("Englisch", {{{"Baum"}, {"tree"}}, {{"Haus"}, {"house"}}});
  run.more_environment = {"TZ=Europe/Berlin", "LX_CLOCK=2027-01-04T10:00:00"};
  const RunResult learned =
      run.Start(learn_script::Answer("tree") + learn_script::Answer("hause") + "wait 1\n");
  EXPECT_EQ(learned.exit_status, 3) << learned.stderr_text;
  setenv("LERNOX", run.dialog.install.dir.path.c_str(), 1);
  const std::string pupil = run.dialog.install.dir.path;
  ASSERT_EQ(RunToolProgram(LX_KLASSE,
                           {"klasse", "verbinden", server.Url("/dav/listen/"),
                            server.Url("/dav/abgaben/"), "--code", "P06"},
                           pupil)
                .status,
            0);
  const ToolRun handed_in = RunToolProgram(LX_KLASSE, {"abgeben"}, pupil);
  ASSERT_EQ(handed_in.status, 0) << handed_in.err;
  const std::vector<std::string> arrived = FilesIn(server.HandIns());
  ASSERT_EQ(arrived.size(), 1u);
  EXPECT_EQ(arrived[0].substr(0, 4), "P06-");
  std::vector<std::string> lines;
  std::istringstream text(ReadFile(server.HandIns() + "/" + arrived[0]));
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], std::string(kHistoryHeader.substr(0, kHistoryHeader.size() - 1)));
  EXPECT_EQ(lines[1].substr(0, 6), "start,");
  EXPECT_NE(lines[2].find(",1,Baum,tree,1,1,"), std::string::npos) << lines[2];
  EXPECT_NE(lines[3].find(",2,Haus,hause,0,1,"), std::string::npos) << lines[3];
  EXPECT_EQ(lines[4].substr(0, 5), "ende,");
}

TEST(ClassHandIn, ThirtyPupilsAtOnceArriveWholeAndNoneOverwritten) {
  DavServer server;
  SKIP_WITHOUT_SERVER(server);
  std::vector<Pupil> pupils(30);
  std::vector<std::string> histories;
  for (std::size_t i = 0; i < pupils.size(); ++i) {
    pupils[i].Connect(server, i % 2 == 0 ? "GLEICH" : "P" + std::to_string(i));
    std::string lines;
    for (int answer = 1; answer <= 200; ++answer)
      lines += "antwort,2027-01-04T10:00:00+01:00,C:\\LERNOX\\BIB\\E.BIB,/e.bib," +
               std::to_string(answer) + ",Frage,Schüler " + std::to_string(i) + ",1,1,900,\n";
    histories.push_back(lines);
    WriteFile(pupils[i].folder.File("VERLAUF.CSV"), std::string(kHistoryHeader) + lines);
  }
  std::vector<pid_t> runs;
  for (const Pupil& pupil : pupils) {
    setenv("LERNOX", pupil.folder.path.c_str(), 1);
    runs.push_back(StartToolProgram(LX_KLASSE, {"abgeben"}, pupil.folder.path));
  }
  for (pid_t pid : runs) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::vector<std::string> arrived = FilesIn(server.HandIns());
  ASSERT_EQ(arrived.size(), 30u);
  std::vector<std::string> contents;
  for (const std::string& name : arrived)
    contents.push_back(ReadFile(server.HandIns() + "/" + name));
  for (const std::string& lines : histories)
    EXPECT_EQ(std::count(contents.begin(), contents.end(), std::string(kHistoryHeader) + lines), 1);
  for (const Pupil& pupil : pupils) EXPECT_EQ(FilesIn(pupil.folder.File("ABGABE")).size(), 2u);
}

TEST(ClassHandIn, WaitsWhileTheServerIsDownAndArrivesAfterwards) {
  DavServer server;
  SKIP_WITHOUT_SERVER(server);
  Pupil pupil;
  pupil.Connect(server, "P02");
  const std::string first = "start,2027-01-04T10:00:00+01:00,C:\\E.BIB,/e.bib,,,,,1,,3\n";
  WriteFile(pupil.folder.File("VERLAUF.CSV"), std::string(kHistoryHeader) + first);
  server.Stop();
  ToolRun run = pupil.Run({"abgeben"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("wartet"), std::string::npos) << run.err;
  // More learning meanwhile: the next hand-in holds only the new lines.
  const std::string second = "ende,2027-01-04T10:05:00+01:00,C:\\E.BIB,/e.bib,,,,,1,,3\n";
  WriteFile(pupil.folder.File("VERLAUF.CSV"), std::string(kHistoryHeader) + first + second);
  server.Start();
  ASSERT_EQ(server.start_status, 0);
  run = pupil.Run({"abgeben"});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> arrived = FilesIn(server.HandIns());
  ASSERT_EQ(arrived.size(), 2u);
  std::vector<std::string> contents = {ReadFile(server.HandIns() + "/" + arrived[0]),
                                       ReadFile(server.HandIns() + "/" + arrived[1])};
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{std::string(kHistoryHeader) + second,
                                                std::string(kHistoryHeader) + first}));
  EXPECT_EQ(arrived[0].substr(0, 4), "P02-");
  EXPECT_EQ(FilesIn(pupil.folder.File("ABGABE")),
            (std::vector<std::string>{".sperre", "STAND.TXT"}));
}

// A server that answers 500 or closes the connection: the hand-in waits, the command ends.
TEST(ClassHandIn, AFailingServerKeepsTheHandInWaiting) {
  for (const char* behaviour : {"500", "close"}) {
    const int port = FreePort();
    const std::string script =
        std::string(
            "import socket,sys\ns=socket.socket();s.setsockopt(socket.SOL_SOCKET,"
            "socket.SO_REUSEADDR,1);s.bind(('127.0.0.1',") +
        std::to_string(port) + "));s.listen(8)\nwhile True:\n c,_=s.accept();c.recv(65536)\n if '" +
        behaviour +
        "'=='500': c.sendall(b'HTTP/1.1 500 Internal Server Error\\r\\nContent-Length: "
        "0\\r\\n\\r\\n')\n c.close()\n";
    const pid_t server = fork();
    if (server == 0) {
      execlp("python3", "python3", "-c", script.c_str(), nullptr);
      _exit(127);
    }
    usleep(300'000);
    Pupil pupil;
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/abgaben/";
    ASSERT_EQ(pupil.Run({"klasse", "verbinden", url, url, "--code", "P03"}).status, 0);
    WriteFile(pupil.folder.File("VERLAUF.CSV"),
              std::string(kHistoryHeader) +
                  "start,2027-01-04T10:00:00+01:00,C:\\E.BIB,/e.bib,,,,,1,,3\n");
    const ToolRun run = pupil.Run({"abgeben"});
    kill(server, SIGKILL);
    waitpid(server, nullptr, 0);
    EXPECT_EQ(run.status, 1) << behaviour;
    EXPECT_EQ(FilesIn(pupil.folder.File("ABGABE")).size(), 3u) << behaviour;
  }
}

TEST(ClassLists, ANextcloudShareLinkIsItsPublicFolderWithTheTokenAsUser) {
  DavServer server;
  SKIP_WITHOUT_SERVER(server);
  server.Put(server.dir.File("www/share/GEO.BIB"), "Hauptstädte\n(\nFrankreich\n#\nParis\n)\n");
  Pupil pupil;
  const ToolRun run = pupil.Run(
      {"klasse", "holen", server.Url("/index.php/s/Xy7TokenAbc123q"), pupil.folder.File("H")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(pupil.folder.File("H/GEO.BIB")), "Hauptstädte\n(\nFrankreich\n#\nParis\n)\n");
  // A wrong token is refused by the server, and nothing is asked without a terminal.
  const ToolRun refused =
      pupil.Run({"klasse", "holen", server.Url("/s/FalscherToken1"), pupil.folder.File("X")});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("Passwort"), std::string::npos) << refused.err;
}

TEST(ClassConnect, RefusesPasswordsInLinksAndCodesThatAreNotCodes) {
  Pupil pupil;
  const std::string good = "https://schule.example/dav/listen/";
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"klasse", "verbinden", "https://anna:geheim@schule.example/dav/",
                                 good, "--code", "P1"},
        {"klasse", "verbinden", good, "ftp://schule.example/abgaben/", "--code", "P1"},
        {"klasse", "verbinden", good, good, "--code", "Anna Schmidt"},
        {"klasse", "verbinden", good, good}}) {
    const ToolRun run = pupil.Run(words);
    EXPECT_EQ(run.status, 2) << words[3];
    EXPECT_FALSE(fs::exists(pupil.folder.File("KLASSE.TXT")));
  }
}

}  // namespace
