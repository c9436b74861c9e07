// DOS names of host entries: the alias numbers of many names that share a stem, short names
// that take an alias's place, names in code page 437, and the names of a directory after another
// program changed it.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/dos_test_tree.h"

namespace {

std::string Numbered(const char* format, int number) {
  char text[64];
  std::snprintf(text, sizeof text, format, number);
  return text;
}

// The alias of the n-th name of a stem: as many letters of the stem as leave room for "~n" in
// eight characters, six at most.
std::string VokabelAlias(int number, const std::string& extension) {
  const std::string stem = "VOKABELN";
  std::string suffix = "~" + std::to_string(number);
  return stem.substr(0, std::min<std::size_t>(6, 8 - suffix.size())) + suffix + extension;
}

TEST(DosNames, AliasNumbersOfOneStemInHostNameOrder) {
  DosTestTree tree;
  constexpr int kFiles = 1100;  // past VOKA~999 to VOK~1000
  std::set<std::string> expected;
  for (int i = 1; i <= kFiles; ++i) {
    WriteFile(tree.Host(Numbered("Kurse/Unter/Vokabeln Lektion %04d.bib", i)), "");
    expected.insert(VokabelAlias(i, ".BIB"));
  }
  expected.insert("TIEF.BIB");
  std::vector<std::string> found = FindNames("D:\\KURSE\\UNTER\\*.*", 0);
  EXPECT_EQ(std::set<std::string>(found.begin(), found.end()), expected);
  EXPECT_EQ(found.size(), expected.size());
  for (int i : {1, 9, 10, 99, 100, 123, 999, 1000, 1100})
    EXPECT_EQ(DosToHostPath("D:\\KURSE\\UNTER\\" + VokabelAlias(i, ".BIB")),
              tree.Host(Numbered("Kurse/Unter/Vokabeln Lektion %04d.bib", i)))
        << i;
}

TEST(DosNames, ShortNamesAndSharedStemsTakeTheirPlaceInTheNumbering) {
  DosTestTree tree;
  std::vector<std::string> hosts = {"VOKABE~3.TXT", "VOKAB~15.TXT"};
  for (int i = 1; i <= 12; ++i) hosts.push_back(Numbered("Vokabeln %02d.txt", i));
  for (int i = 1; i <= 11; ++i) hosts.push_back(Numbered("Vokabxyz %02d.txt", i));
  for (const char* host : {" .txt", "a.b.c", "Ab c.txt", "Vokabeln 01.text", "Vokabeln 01"})
    hosts.push_back(host);
  for (const std::string& host : hosts) WriteFile(tree.Host("Kurse/Unter/" + host), host);

  const std::pair<const char*, const char*> cases[] = {
      {"VOKABE~3.TXT", "VOKABE~3.TXT"},
      {"VOKAB~15.TXT", "VOKAB~15.TXT"},
      {"VOKABE~1.TXT", "Vokabeln 01.txt"},
      {"VOKABE~2.TXT", "Vokabeln 02.txt"},
      {"VOKABE~4.TXT", "Vokabeln 03.txt"},  // ~3 belongs to the short name
      {"VOKABE~9.TXT", "Vokabeln 08.txt"},
      {"VOKAB~10.TXT", "Vokabeln 09.txt"},
      {"VOKAB~13.TXT", "Vokabeln 12.txt"},
      {"VOKABX~1.TXT", "Vokabxyz 01.txt"},
      {"VOKABX~9.TXT", "Vokabxyz 09.txt"},
      {"VOKAB~14.TXT", "Vokabxyz 10.txt"},  // five letters are shared with the other stem
      {"VOKAB~16.TXT", "Vokabxyz 11.txt"},  // ~15 belongs to the short name
      {"_~1.TXT", " .txt"},
      {"AB~1.C", "a.b.c"},
      {"ABC~1.TXT", "Ab c.txt"},
      {"VOKABE~1.TEX", "Vokabeln 01.text"},
      {"VOKABE~1", "Vokabeln 01"},
  };
  std::vector<std::string> found = FindNames("D:\\KURSE\\UNTER\\*.*", 0);
  EXPECT_EQ(found.size(), hosts.size() + 1);  // and TIEF.BIB
  for (const auto& [dos_name, host] : cases) {
    EXPECT_EQ(DosToHostPath(std::string("D:\\KURSE\\UNTER\\") + dos_name),
              tree.Host(std::string("Kurse/Unter/") + host))
        << dos_name;
    EXPECT_EQ(std::count(found.begin(), found.end(), dos_name), 1) << dos_name;
  }
}

TEST(DosNames, HostNamesInCodePage437ShowAsTheirDosNames) {
  DosTestTree tree;
  struct Case {
    const char* host;          // UTF-8
    std::string_view dos;      // code page 437
    std::string_view written;  // how a user may write it
  };
  const Case cases[] = {
      {"Übung.bib", "ÜBUNG.BIB"_cp, "übung.bib"_cp},
      {"Ärger.txt", "ÄRGER.TXT"_cp, "äRGER.txt"_cp},
      {"Café.élé", "CAFÉ.ÉLÉ"_cp, "café.élé"_cp},
      {"ångström.bib", "ÅNGSTRÖM.BIB"_cp, "åNGSTRöM.BIB"_cp},
      {"garçon", "GARÇON"_cp, "garçon"_cp},
      {"Mañana.æ", "MAÑANA.Æ"_cp, "mañana.æ"_cp},
      {"Straße", "STRAßE"_cp, "straße"_cp},  // ß has no capital
      {"voilà", "VOILA", "voilà"_cp},        // à has none in the page: DOS wrote A
      {"Août.ïle", "AOUT.ILE", "août.ïle"_cp},
      // Long names: aliases that keep the letters of the page, in DOS upper case.
      {"Übungen Lektion 1.bib", "ÜBUNGE~1.BIB"_cp, "übunge~1.bib"_cp},
      {"Französisch.bib", "FRANZÖ~1.BIB"_cp, "franzö~1.bib"_cp},
      {"à la carte.bib", "ALACAR~1.BIB", "alacar~1.bib"},
      {"Smørrebrød", "SM_RRE~1", "sm_rre~1"},  // ø is not in the page
      {"日本.txt", "__~1.TXT", "__~1.TXT"},
  };
  for (const Case& c : cases) WriteFile(tree.Host(std::string("Kurse/Unter/") + c.host), c.host);
  std::vector<std::string> found = FindNames("D:\\KURSE\\UNTER\\*.*", 0);
  for (const Case& c : cases) {
    EXPECT_EQ(std::count(found.begin(), found.end(), c.dos), 1) << c.host;
    std::string host = tree.Host(std::string("Kurse/Unter/") + c.host);
    EXPECT_EQ(DosToHostPath(std::string("D:\\KURSE\\UNTER\\").append(c.dos)), host) << c.host;
    EXPECT_EQ(DosToHostPath(std::string("D:\\KURSE\\UNTER\\").append(c.written)), host) << c.host;
    // The file holds its own host name: the bytes show which file opened.
    int handle = DosOpen(std::string("D:\\KURSE\\UNTER\\").append(c.written), DosOpenMode::kBinary);
    EXPECT_EQ(DosReadBytes(handle, std::strlen(c.host)), c.host);
    DosClose(handle);
  }
  EXPECT_EQ(
      FindNames("D:\\KURSE\\UNTER\\ü*.*"_cp.data(), 0),
      (std::vector<std::string>{std::string("ÜBUNG.BIB"_cp), std::string("ÜBUNGE~1.BIB"_cp)}));
}

// A new file named with letters of the page is created under its UTF-8 host spelling in DOS
// upper case, lists back under the name it was written with and is found in either case.
TEST(DosNames, ANewFileWithUmlautsTakesItsHostSpelling) {
  DosTestTree tree;
  struct Case {
    std::string_view written;  // code page 437
    const char* host;          // UTF-8
    std::string_view dos;
  };
  const Case cases[] = {
      {"Mäuse.bib"_cp, "MÄUSE.BIB", "MÄUSE.BIB"_cp},
      {"müll.bib"_cp, "MÜLL.BIB", "MÜLL.BIB"_cp},
      {"straße"_cp, "STRAßE", "STRAßE"_cp},
      {"voilà.bib"_cp, "VOILA.BIB", "VOILA.BIB"},  // the capital DOS gave à
      {"£ñ½«»"_cp, "£Ñ½«»", "£Ñ½«»"_cp},
  };
  for (const Case& c : cases) {
    const std::string path = std::string("D:\\").append(c.written);
    const int handle = DosOpen(path, DosOpenMode::kOutput);
    ASSERT_GT(handle, 0) << c.host;
    DosWriteLine(handle, "x");
    DosClose(handle);
    EXPECT_TRUE(std::filesystem::exists(tree.Host(c.host))) << c.host;
    EXPECT_EQ(FindNames(path, 0), std::vector<std::string>{std::string(c.dos)}) << c.host;
    EXPECT_EQ(FindNames(std::string("D:\\").append(c.dos), 0),
              std::vector<std::string>{std::string(c.dos)})
        << c.host;
  }
}

TEST(DosNames, AHiddenDirectoryOnTheCurrentPathShowsInUpperCase) {
  DosTestTree tree;
  std::filesystem::create_directories(tree.Host("Kurse/.versteckt/Sub"));
  std::filesystem::create_directories(tree.Host("Kurse/.größer/Sub"));
  std::filesystem::create_directories(tree.Host("Kurse/.ø/Sub"));
  char saved[PATH_MAX];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  const std::pair<const char*, std::string_view> cases[] = {
      {"Kurse/.versteckt/Sub", "\\KURSE\\.VERSTECKT\\SUB"},
      {"Kurse/.größer/Sub", "\\KURSE\\.GRÖßER\\SUB"_cp},
      {"Kurse/.ø/Sub", "\\KURSE\\.ø\\SUB"},  // no form in the page: the host name itself
  };
  for (const auto& [host, shown] : cases) {
    ASSERT_EQ(chdir(tree.Host(host).c_str()), 0);
    DosReset();
    std::string dir;
    ASSERT_EQ(DosCurrentDirectory(0, dir), 0);
    EXPECT_TRUE(dir.ends_with(shown)) << dir;
    char real[PATH_MAX];
    ASSERT_NE(realpath(tree.Host(host).c_str(), real), nullptr);
    EXPECT_EQ(DosToHostPath("C:\\" + dir), real);
  }
  ASSERT_EQ(chdir(saved), 0);
}

// Lets the directory's time stamps fall behind the clock, so that the next listing of it is kept.
void LetTheDirectorySettle() {
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
}

TEST(DosNames, AListingFollowsChangesMadeByAnotherProgram) {
  DosTestTree tree;
  const std::string dir = tree.Host("Kurse/Unter");
  auto run = [](const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0); };
  LetTheDirectorySettle();
  EXPECT_EQ(FindNames("D:\\KURSE\\UNTER\\*.*", 0), std::vector<std::string>{"TIEF.BIB"});

  run("printf 12345 > '" + dir + "/Neue Vokabeln.bib'");
  EXPECT_EQ(FindNames("D:\\KURSE\\UNTER\\*.*", 0),
            (std::vector<std::string>{"NEUEVO~1.BIB", "TIEF.BIB"}));
  EXPECT_EQ(DosToHostPath("D:\\KURSE\\UNTER\\NEUEVO~1.BIB"), dir + "/Neue Vokabeln.bib");

  // A change right after a listing, within one step of the file system's clock.
  run("mv '" + dir + "/Tief.bib' '" + dir + "/Flach.bib' && mkdir '" + dir + "/Neu'");
  EXPECT_EQ(FindNames("D:\\KURSE\\UNTER\\*.*", 16),
            (std::vector<std::string>{".", "..", "FLACH.BIB", "NEU", "NEUEVO~1.BIB"}));
  run("rm '" + dir + "/Flach.bib'");
  EXPECT_EQ(FindNames("D:\\KURSE\\UNTER\\FLACH.BIB", 0), std::vector<std::string>{});

  // A file changed in place leaves its directory as it was; its size is still the new one.
  LetTheDirectorySettle();
  EXPECT_EQ(FindNames("D:\\KURSE\\UNTER\\*.BIB", 0), std::vector<std::string>{"NEUEVO~1.BIB"});
  run("printf 1234567 >> '" + dir + "/Neue Vokabeln.bib'");
  std::array<uint8_t, kFindRecordBytes> record{};
  DosSetDiskTransferArea(record.data());
  ASSERT_EQ(DosFindFirst("D:\\KURSE\\UNTER\\NEUEVO~1.BIB", 0), 0);
  EXPECT_EQ(record[kFindSizeOffset], 12);

  // What the program writes itself is there at once.
  int handle = DosOpen("D:\\KURSE\\UNTER\\EIGENE.BIB", DosOpenMode::kOutput);
  DosClose(handle);
  EXPECT_EQ(FindNames("D:\\KURSE\\UNTER\\*.BIB", 0),
            (std::vector<std::string>{"EIGENE.BIB", "NEUEVO~1.BIB"}));
}

}  // namespace
