// The lernox command with a class connected, installed as a user has it: the program runs and
// ends while the class's server has not answered at all, its lists are drive H:, and the hand-in
// waits for the next start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "classroom/class_fixture.h"
#include "support/dialog_script.h"

namespace {

namespace fs = std::filesystem;
using namespace dialog_script;

TEST(ClassLauncher, TheProgramNeverWaitsForTheClasssServer) {
  TempDir root("lxclassinstall");
  const std::string install = std::string("DESTDIR=") + root.path + " '" + LX_CMAKE +
                              "' --install '" + LX_BINARY_DIR + "' --prefix /usr >/dev/null";
  ASSERT_EQ(std::system(install.c_str()), 0);
  TempDir home("lxclasshome");
  const std::string user = home.File(".local/share/lernox");
  fs::create_directories(user);
  // A server that takes connections and never answers.
  const LoopbackSocket server(true);
  WriteFile(user + "/KLASSE.TXT", "listen=" + server.Url("/listen/") +
                                      "\nabgabe=" + server.Url("/abgaben/") + "\ncode=P08\n");
  WriteFile(user + "/VERLAUF.CSV",
            "art,zeit,bibliothek,pfad,datensatz,frage,eingabe,richtig,modus,ms,anzahl\n"
            "start,2027-01-04T10:00:00+01:00,C:\\E.BIB,/e.bib,,,,,1,,3\n");
  const std::string command = home.File("lernox.sh");
  WriteFile(command, "#!/bin/sh\nexec '" + root.File("usr/bin/lernox") + "'\n");
  fs::permissions(command, fs::perms::owner_exec, fs::perm_options::add);
  // The drive chooser's H: is the copy of the class's lists: what was fetched before stays there
  // while the server is silent.
  fs::create_directories(user + "/KLASSE");
  WriteFile(user + "/KLASSE/ALT.BIB", "Alt\n(\nq\n#\na\n)\n");
  TempDir shots;
  const std::string script = std::string(kLoad) + "click 380 222\nwait 0.05\nshot " +
                             shots.File("h.pgm") + "\n" + kCancel + kLeave + "key Enter\n";
  HeadlessProcess process =
      StartHeadless(script, {"HOME=" + home.path, "XDG_DATA_HOME=", "VISUAL=", "EDITOR=sh"},
                    home.path, {}, command);
  const RunResult result = FinishHeadless(process, 60);
  EXPECT_EQ(result.exit_status, 0) << result.stderr_text;
  EXPECT_EQ(ListRow(ReadPgm(shots.File("h.pgm")), 1).text, "ALT.BIB");
  // The program has ended, and the server, which has not answered, holds its connections still:
  // the hand-in it was given waits in the user's folder.
  bool waiting = false;
  for (int i = 0; i < 100 && !waiting; ++i) {
    for (const auto& entry : fs::directory_iterator(user))
      if (entry.path().filename() == "ABGABE")
        for (const auto& file : fs::directory_iterator(entry.path()))
          waiting = waiting || file.path().extension() == ".csv";
    if (!waiting) usleep(100'000);
  }
  EXPECT_TRUE(waiting) << "the hand-in waits for the server";
}

}  // namespace
