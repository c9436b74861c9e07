// DOS paths on the host: drives, case-blind names, aliases, "." and "..", the drive root as the
// upper bound, current directories and the drive test.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include "platform/dos.h"
#include "platform/dos_test_tree.h"

// POSIX leaves this declaration to the program, since unistd.h need not supply it.
extern char** environ;

namespace {

// A name that exists resolves to its host spelling; a missing last name resolves to the upper-case
// name a new file would get, cut to eight and three letters: langername.text gives LANGERNA.TEX.
TEST(DosPaths, ResolveInsideAndAtTheEdgeOfTheDriveRoot) {
  DosTestTree tree;
  struct Case {
    const char* dos_path;
    // Empty when the DOS path leads nowhere.
    std::string host;
  };
  // Alias numbers follow the byte order of the host names: "Englisch Vokabeln.bib" sorts before
  // "englisch-grammatik.bib" because E comes before e, so they get ENGLIS~1 and ENGLIS~2. Surplus
  // ".." steps stay at the drive root: from KURSE the first one reaches it and the next two change
  // nothing.
  const Case cases[] = {
      {"D:\\KURSE\\MATHE.BIB", tree.Host("Kurse/Mathe.BIB")},
      {"d:/kurse/mathe.bib", tree.Host("Kurse/Mathe.BIB")},
      {"D:\\KURSE\\ENGLIS~1.BIB", tree.Host("Kurse/Englisch Vokabeln.bib")},
      {"D:\\KURSE\\englis~2.bib", tree.Host("Kurse/englisch-grammatik.bib")},
      {"D:\\KURSE\\Englisch Vokabeln.BIB", tree.Host("Kurse/Englisch Vokabeln.bib")},
      {"D:\\KURSE\\TWODOT~1.TXT", tree.Host("Kurse/two.dots.txt")},
      {"D:\\KURSE\\data", tree.Host("Kurse/DATA")},  // the first in byte order of DATA and Data
      {"D:\\KURSE\\DATA~1", tree.Host("Kurse/Data")},
      {"D:\\KURSE\\DIRLINK\\A\\B", tree.Host("Kurse/dirlink/a/b")},
      {"D:\\DEEP\\A\\B\\C\\D\\E\\F\\G\\H\\tief.txt", tree.Host("deep/a/b/c/d/e/f/g/h/TIEF.TXT")},
      {"D:\\KURSE\\.\\UNTER\\..\\README", tree.Host("Kurse/readme")},
      {"D:\\..\\..\\KURSE\\README", tree.Host("Kurse/readme")},
      {"D:\\KURSE\\..\\..\\..\\WURZEL.TXT", tree.Host("wurzel.txt")},
      {"D:..\\WURZEL.TXT", tree.Host("wurzel.txt")},
      {"D:KURSE\\UNTER\\TIEF.BIB", tree.Host("Kurse/Unter/Tief.bib")},
      {"D:\\", tree.dir.path},
      {"D:\\KURSE\\..", tree.dir.path},
      {"D:\\KURSE\\.versteckt", tree.Host("Kurse/.versteckt")},
      {"D:\\KURSE\\neu.bib", tree.Host("Kurse/NEU.BIB")},
      {"D:\\KURSE\\langername.text", tree.Host("Kurse/LANGERNA.TEX")},
      {"D:\\KURSE\\\\MATHE.BIB", ""},  // an empty name: DOS finds no such path
      {"D:\\\\KURSE", ""},
      {"D:\\KURSE\\\\", ""},
      {"D:\\KURSE\\", tree.Host("Kurse")},
      {"Q:\\IRGENDWAS", ""},
      {"E:\\", ""},  // mapped to a directory that is not there
  };
  for (const Case& c : cases) EXPECT_EQ(DosToHostPath(c.dos_path), c.host) << c.dos_path;
}

TEST(DosPaths, CurrentDriveAndDirectories) {
  DosTestTree tree;
  char saved[PATH_MAX];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(chdir(tree.Host("Kurse/Unter").c_str()), 0);
  DosReset();
  // This number counts from A: = 0, so 2 is C:. DosCurrentDirectory counts from A: = 1 and takes 0
  // for the current drive.
  EXPECT_EQ(DosCurrentDrive(), 2);

  std::string dir = "alt";
  ASSERT_EQ(DosCurrentDirectory(0, dir), 0);
  EXPECT_FALSE(dir.empty());
  EXPECT_EQ(dir.find('/'), std::string::npos);
  EXPECT_NE(dir.find("\\KURSE\\UNTER"), std::string::npos) << dir;
  // The current directory in DOS names leads back to the same host directory.
  char real[PATH_MAX];
  // The working directory comes back with links resolved, so the expected path must be resolved
  // too, in case the temporary directory lies behind a link.
  ASSERT_NE(realpath(tree.Host("Kurse/Unter").c_str(), real), nullptr);
  // The directory comes without drive and leading backslash; both are put in front to make an
  // absolute path.
  EXPECT_EQ(DosToHostPath("C:\\" + dir), real);
  EXPECT_EQ(DosToHostPath("TIEF.BIB"), std::string(real) + "/Tief.bib");
  char kurse[PATH_MAX];
  ASSERT_NE(realpath(tree.Host("Kurse").c_str(), kurse), nullptr);
  // Without a backslash after the colon the path starts at the current directory of C:, here
  // Kurse/Unter, so ".." gives Kurse.
  EXPECT_EQ(DosToHostPath("C:..\\README"), std::string(kurse) + "/readme");

  EXPECT_EQ(DosCurrentDirectory(4, dir), 0);  // D: starts at its root
  EXPECT_EQ(dir, "");
  EXPECT_EQ(DosCurrentDirectory(5, dir), 15);  // E: is mapped to nothing that exists
  EXPECT_EQ(DosCurrentDirectory(17, dir), 15);
  EXPECT_EQ(dir, "");
  // The working directory belongs to the whole process, so later tests need the old one back.
  ASSERT_EQ(chdir(saved), 0);
}

// Opening a root never gives a handle; the error tells the drives apart: 75 where the root
// directory exists, 68 where it does not or the letter is unmapped.
TEST(DosPaths, TheDriveTestOpensTheRoot) {
  DosTestTree tree;
  struct Case {
    const char* path;
    int error;
  };
  for (const Case& c :
       {Case{"D:\\", 75}, Case{"d:\\", 75}, Case{"C:\\", 75}, Case{"E:\\", 68}, Case{"Q:\\", 68}}) {
    DosArmErrorTrap();
    int handle = DosOpen(c.path, DosOpenMode::kBinary);
    // This closes the 0 of the failed open while the trap is still armed, so the close must leave
    // the trapped error as it is.
    DosClose(handle);
    EXPECT_EQ(handle, 0) << c.path;
    EXPECT_EQ(DosDisarmErrorTrap(), c.error) << c.path;
  }
}

TEST(DosPaths, LettersOfTheDriveTable) {
  DosTestTree tree;
  // The new map replaces the old one completely, so D: is gone afterwards. It also tries a
  // lower-case letter, a root ending in a slash and a C: of its own.
  DosTestTree::MapDrives("a=" + tree.Host("Kurse") + "/;C=" + tree.Host("deep"));
  EXPECT_EQ(DosToHostPath("A:\\MATHE.BIB"), tree.Host("Kurse/Mathe.BIB"));
  EXPECT_EQ(DosToHostPath("C:\\A"), tree.Host("deep/a"));
  EXPECT_EQ(DosToHostPath("D:\\KURSE"), "");
  std::string dir = "x";
  EXPECT_EQ(DosCurrentDirectory(3, dir), 0);  // the working directory lies outside the new C:
  EXPECT_EQ(dir, "");
}

TEST(DosEnvironment, EntriesInProcessOrder) {
  setenv("LX_DOS_TEST_ENTRY", "Wert mit Blanks", 1);
  // Counted after setenv, which adds an entry and may move the array.
  int count = 0;
  while (environ[count] != nullptr) ++count;
  bool seen = false;
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(DosEnvironmentEntry(i + 1), environ[i]);
    // Entries are numbered from 1, so entry i + 1 matches environ[i]; 0 and count + 1 lie just
    // outside and give an empty string.
    seen = seen || DosEnvironmentEntry(i + 1) == "LX_DOS_TEST_ENTRY=Wert mit Blanks";
  }
  EXPECT_TRUE(seen);
  EXPECT_EQ(DosEnvironmentEntry(count + 1), "");
  EXPECT_EQ(DosEnvironmentEntry(0), "");
  unsetenv("LX_DOS_TEST_ENTRY");
}

}  // namespace
