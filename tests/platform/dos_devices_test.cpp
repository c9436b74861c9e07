// The printer LPT1 (to a file, to a command, to the default print command, and the device errors
// of a command that fails) and the command interpreter with a file path no shell could keep whole.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "platform/dos.h"
#include "platform/dos_test_tree.h"
#include "platform/internal/backend.h"
#include "platform/internal/host_settings.h"

namespace {

void Print(const std::vector<std::string>& lines) {
  int handle = DosOpen("LPT1", DosOpenMode::kOutput);
  for (const std::string& line : lines) DosWriteLine(handle, line);
  DosClose(handle);
}

// Prints under the trap, as the printing operation does, and gives the first error.
int PrintTrapped(const std::string& printer) {
  setenv("LX_PRINTER", printer.c_str(), 1);
  ReadHostSettings();
  DosArmErrorTrap();
  Print({"Zeile"});
  unsetenv("LX_PRINTER");
  ReadHostSettings();
  return DosDisarmErrorTrap();
}

void WriteScript(const std::string& path, const std::string& body) {
  WriteFile(path, "#!/bin/sh\n" + body);
  chmod(path.c_str(), 0755);
}

TEST(DosPrinter, FileCommandAndDefault) {
  DosTestTree tree;
  setenv("LX_PRINTER", tree.Host("drucker.txt").c_str(), 1);
  ReadHostSettings();
  Print({"  Vokabeln", "(", "Haus \x84"});
  Print({"zweiter"});
  EXPECT_EQ(ReadFile(tree.Host("drucker.txt")), "  Vokabeln\r\n(\r\nHaus \x84\r\nzweiter\r\n");

  setenv("LX_PRINTER", ("|tee " + tree.Host("tee.txt")).c_str(), 1);
  ReadHostSettings();
  std::vector<std::string> many(20000, "eine Zeile des Drucks");
  Print(many);
  EXPECT_EQ(ReadFile(tree.Host("tee.txt")).size(), many.size() * 23);

  // Without LX_PRINTER the text goes to lp, found on the search path, in UTF-8.
  unsetenv("LX_PRINTER");
  ReadHostSettings();
  mkdir(tree.Host("bin").c_str(), 0755);
  WriteScript(tree.Host("bin/lp"), "cat > '" + tree.Host("lp.txt") + "'\n");
  std::string saved_path = getenv("PATH");
  setenv("PATH", (tree.Host("bin") + ":" + saved_path).c_str(), 1);
  Print({"an lp: \x84\x94\x81\xE1"});
  setenv("PATH", saved_path.c_str(), 1);
  EXPECT_EQ(ReadFile(tree.Host("lp.txt")), "an lp: äöüß\r\n");
}

// Lines copied from a UTF-8 file keep their own bytes on the way to the printer: a printer file
// and lp get them as the file holds them, each line ended by CR LF and no byte order mark.
TEST(DosPrinter, AFilesOwnBytesReachEveryPrinter) {
  DosTestTree tree;
  WriteFile(tree.Host("quelle.bib"), "\xEF\xBB\xBF„Haus“ – 5 €\n🏠\n");
  mkdir(tree.Host("bin").c_str(), 0755);
  WriteScript(tree.Host("bin/lp"), "cat > '" + tree.Host("lp.txt") + "'\n");
  const std::string saved_path = getenv("PATH");
  setenv("PATH", (tree.Host("bin") + ":" + saved_path).c_str(), 1);
  for (const std::string& printer : {tree.Host("drucker.txt"), std::string()}) {
    if (printer.empty())
      unsetenv("LX_PRINTER");
    else
      setenv("LX_PRINTER", printer.c_str(), 1);
    ReadHostSettings();
    const int source = DosOpen("D:\\QUELLE.BIB", DosOpenMode::kInput);
    const int handle = DosOpen("LPT1", DosOpenMode::kOutput);
    DosWriteLike(handle, source);
    std::string line;
    while (!DosEof(source)) {
      DosReadLine(source, line);
      DosWriteSourceLine(handle, line);
    }
    DosClose(source);
    DosClose(handle);
    EXPECT_EQ(ReadFile(printer.empty() ? tree.Host("lp.txt") : printer), "„Haus“ – 5 €\r\n🏠\r\n")
        << (printer.empty() ? "lp" : "a printer file");
  }
  setenv("PATH", saved_path.c_str(), 1);
}

TEST(DosPrinter, DeviceErrors) {
  DosTestTree tree;
  EXPECT_EQ(PrintTrapped("|false"), 57);
  EXPECT_EQ(PrintTrapped("|/gibt/es/nicht"), 68);
  EXPECT_EQ(PrintTrapped("|"), 68);
  EXPECT_EQ(PrintTrapped(tree.Host("fehlt/drucker.txt")), 68);
  EXPECT_EQ(PrintTrapped("|true"), 0);
}

int g_keep_alive_calls = 0;
void CountKeepAlive() {
  ++g_keep_alive_calls;
}

TEST(DosShell, ProgramGetsTheFilePathAsOneArgument) {
  DosTestTree tree;
  WriteScript(tree.Host("zeige.sh"),
              "printf '%s|' \"$#\" \"$@\" > '" + tree.Host("argumente.txt") + "'\nsleep 0.2\n");
  const std::string odd_name = "it's \"a\"; b & c.bib";
  WriteFile(tree.Host("Kurse/" + odd_name), "");

  void (*saved_keep_alive)() = g_backend.keep_alive;
  g_backend.keep_alive = CountKeepAlive;
  DosShell("D:\\ZEIGE.SH D:\\KURSE\\" + odd_name);
  g_backend.keep_alive = saved_keep_alive;
  EXPECT_EQ(ReadFile(tree.Host("argumente.txt")), "1|" + tree.Host("Kurse/" + odd_name) + "|");
  EXPECT_GE(g_keep_alive_calls, 10);  // the back end stayed alive during the 0.2 s

  DosShell("d:\\zeige.sh D:\\KURSE\\ENGLIS~1.BIB");
  EXPECT_EQ(ReadFile(tree.Host("argumente.txt")),
            "1|" + tree.Host("Kurse/Englisch Vokabeln.bib") + "|");

  // Blanks around the program and the file, and a run of them between, as a typed editor path
  // with blanks gives them.
  for (const std::string line :
       {"  D:\\ZEIGE.SH D:\\KURSE\\MATHE.BIB", "D:\\ZEIGE.SH   D:\\KURSE\\MATHE.BIB ",
        " D:\\ZEIGE.SH    D:\\KURSE\\MATHE.BIB   "}) {
    WriteFile(tree.Host("argumente.txt"), "");
    DosShell(line);
    EXPECT_EQ(ReadFile(tree.Host("argumente.txt")), "1|" + tree.Host("Kurse/Mathe.BIB") + "|")
        << "[" << line << "]";
  }
  DosShell("  D:\\ZEIGE.SH  ");
  EXPECT_EQ(ReadFile(tree.Host("argumente.txt")), "0|") << "a program alone gets no argument";

  DosShell("D:\\ZEIGE.SH D:\\KURSE\\x; touch " + tree.Host("BOESE") + " $(touch " +
           tree.Host("B2") + ")");
  EXPECT_EQ(access(tree.Host("BOESE").c_str(), F_OK), -1);
  EXPECT_EQ(access(tree.Host("B2").c_str(), F_OK), -1);
  EXPECT_EQ(ReadFile(tree.Host("argumente.txt")).substr(0, 2), "1|");

  // A program that is not there simply returns.
  DosShell("D:\\FEHLT.EXE D:\\KURSE\\MATHE.BIB");
  DosShell("Q:\\EDIT.COM D:\\KURSE\\MATHE.BIB");
}

}  // namespace
