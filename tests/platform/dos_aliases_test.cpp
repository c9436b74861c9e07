// The aliases a listing numbers on demand against the names of the plain procedure that numbers
// every host name in byte order, over folders made to trip it: many names of one base and of
// bases that share their first letters, short names in the aliases' places, case twins,
// umlauts and names outside code page 437, stems with "~" in them.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/dos_alias_reference.h"
#include "platform/dos_test_tree.h"
#include "platform/internal/dos_host.h"
#include "support/test_support.h"

namespace {

using dos_alias_reference::EagerNames;
using dos_alias_reference::InCodePage;
using dos_alias_reference::PatternMatches;

// A folder inside a private one of its own, where another process may make folders beside it.
struct InnerFolder {
  std::string path;
  std::string File(const std::string& name) const { return path + "/" + name; }
};

struct AliasFolder {
  TempDir outer;
  InnerFolder dir{outer.File("Ordner der Aliasnamen")};
  AliasFolder() {
    std::filesystem::create_directory(dir.path);
    auto touch = [&](const std::string& name) { WriteFile(dir.File(name), ""); };
    auto numbered = [&](const char* format, int count) {
      char name[96];
      for (int i = 1; i <= count; ++i) {
        std::snprintf(name, sizeof name, format, i);
        touch(name);
      }
    };
    numbered("Vokabeln Lektion %04d.bib", 1150);  // VOKABE~1 on to VOK~1000 and past
    numbered("Vokabular %03d.bib", 120);          // shares VOKAB~10 and on
    numbered("voka %03d.bib", 130);               // VOKA~1, then VOKA~100 with the first
    numbered("Vokab~x %02d.bib", 25);             // the stem VOKAB~ sorts after VOKAB~10
    numbered("AB~~~~ %02d.txt", 14);              // AB~~~~10 sorts before AB~~~~~1
    numbered("Über %02d Straße.txt", 25);
    numbered("日本語 %d.bib", 12);
    for (const char* name :
         {"VOKABE~3.BIB", "vokab~12.bib",  "VOKA~150.BIB", "VOKA~5.BIB", "VOK~1000.BIB",
          "VOKABU~1.BIB", "VOKAB~01.BIB",  "AB~~~~11.TXT", "abc.bib",    "ABC.BIB",
          "Abc.Bib",      "MÄUSE.BIB",     "Mäuse.bib",    "mäuse.bib",  "abc.",
          "ABC",          "vokabeln.bibx", " .bib",        "x.y.z.bib",  "README lang",
          ".versteckt",   ".bib"})
      touch(name);
    for (int i = 1; i <= 12; ++i)
      std::filesystem::create_directory(dir.File("Unterordner lang " + std::to_string(i)));
    for (const char* name : {"KURS", "Kurs", "kurs.bib"})
      std::filesystem::create_directory(dir.File(name));
    setenv("LX_DRIVES", ("D=" + dir.path).c_str(), 1);
    DosReset();
  }
  ~AliasFolder() {
    unsetenv("LX_DRIVES");
    DosReset();
  }
};

std::vector<std::string> DosNamesOf(
    const std::vector<std::pair<std::string, std::string>>& named,
    const std::function<bool(const std::string&, const std::string&)>& keep) {
  std::vector<std::string> names;
  for (const auto& [host, dos] : named)
    if (keep(host, dos)) names.push_back(dos);
  return names;
}

TEST(DosAliases, SearchesListTheNamesAndTheOrderOfTheFullNumbering) {
  AliasFolder folder;
  const auto named = EagerNames(folder.dir.path);
  ASSERT_GT(named.size(), 1500u);
  EXPECT_EQ(FindNames("D:\\*.*", 16), DosNamesOf(named, [](auto&, auto&) { return true; }));
  DosReset();
  EXPECT_EQ(FindNames("D:\\*.BIB", 0),
            DosNamesOf(named, [&](const std::string& host, const std::string& dos) {
              return dos.ends_with(".BIB") && !std::filesystem::is_directory(folder.dir.File(host));
            }));
  DosReset();
  // Without wildcards a name finds the entry of that DOS name and those whose host name it is.
  auto spelling = [](const std::string& host) {
    std::optional<std::string> in_page = InCodePage(host);
    return in_page ? DosUpper(*in_page) : "";
  };
  auto fields_name = [](const std::string& name) {
    std::size_t dot = name.find('.');
    auto part = [](std::string text, std::size_t most) {
      text = text.substr(0, most);
      return text.erase(text.find_last_not_of(' ') + 1);
    };
    std::string base = part(name.substr(0, dot), 8);
    std::string extension = dot == std::string::npos ? "" : part(name.substr(dot + 1), 3);
    return extension.empty() ? base : base + "." + extension;
  };
  for (std::size_t i = 0; i < named.size(); i += 5) {
    for (const std::string& wanted : {named[i].second, spelling(named[i].first)}) {
      if (wanted.empty() || wanted.starts_with(" ")) continue;
      std::vector<std::string> expected;
      for (const auto& [host, dos] : named)
        if (dos == fields_name(wanted) || spelling(host) == wanted) expected.push_back(dos);
      EXPECT_EQ(FindNames("D:\\" + wanted, 16), expected) << wanted;
    }
  }
}

// Another process that makes and removes folders in `dir` until it is stopped, as programs do
// in a folder they share: "Ordner 0" to "Ordner 6", whose aliases sort before "Ordner der ...".
struct FolderChurn {
  pid_t pid;
  explicit FolderChurn(const std::string& dir) {
    char name[4096];
    pid = fork();
    if (pid != 0) return;
    for (unsigned round = 0;; ++round) {
      std::snprintf(name, sizeof name, "%s/Ordner %u", dir.c_str(), round % 7);
      mkdir(name, 0755);
      if (round % 3 == 0) rmdir(name);
    }
  }
  ~FolderChurn() {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
};

TEST(DosAliases, EveryAliasLeadsToItsHostNameAndBackInAnyOrder) {
  AliasFolder folder;
  FolderChurn churn(folder.outer.path);
  auto named = EagerNames(folder.dir.path);
  std::shuffle(named.begin(), named.end(), std::mt19937(7));
  // Before any search: from the alias to the host entry, then from the host entry to its alias.
  for (const auto& [host, dos] : named)
    EXPECT_EQ(DosToHostPath("D:\\" + dos), folder.dir.File(host)) << dos;
  DosReset();
  const std::string dos_dir = DosPathOfHost(folder.dir.path);
  for (const auto& [host, dos] : named)
    EXPECT_EQ(DosPathOfHost(folder.dir.File(host)), dos_dir + "\\" + dos) << host;
}

// Folders of names drawn to collide: a few bases that share their first letters, case twins,
// umlauts and names outside code page 437, blanks, dots and "~", extensions of every length,
// and 8.3 names in the places of the aliases the others get.
struct RandomFolder {
  std::mt19937 random;
  std::unordered_set<std::string> names;
  std::size_t numbers;  // the numbers that follow a long name's base: 0 to numbers - 1
  RandomFolder(uint32_t seed, std::size_t number_count) : random(seed), numbers(number_count) {}

  std::size_t Below(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  }
  // The first choices the most often, so that many names meet in the same numbering.
  template <std::size_t kSize>
  const char* Pick(const std::array<const char*, kSize>& choices) {
    return choices[std::min(Below(kSize), Below(kSize))];
  }
  std::string ToggleCase(std::string name) {
    for (char& c : name)
      if (c >= 'a' && c <= 'z' && Below(2) == 0)
        c = static_cast<char>(c - 'a' + 'A');
      else if (c >= 'A' && c <= 'Z' && Below(2) == 0)
        c = static_cast<char>(c - 'A' + 'a');
    return name;
  }
  std::string LongName() {
    static constexpr std::array<const char*, 20> kBases = {
        "Vokabeln", "Vokab", "voka", "VOK", "v", "AB~",    "ab~~~~", "Über", "über",  "日本語",
        "x",        " ",     " a b", "~",   "ä", "Straße", "a.b",    "Kurs", "KURSE", "ÿé"};
    static constexpr std::array<const char*, 14> kExtensions = {
        "",     ".bib", ".BIB", ".Bib", ".bibx", ".b",   ".",
        ".txt", ".ä",   ".日",  ". b",  ".~1",   ".b.b", "..bib"};
    std::string name = Pick(kBases);
    if (Below(3) != 0) name += (Below(2) ? " " : "") + std::to_string(Below(numbers));
    return name + Pick(kExtensions);
  }
  // An 8.3 name of the form of an alias some long name may get.
  std::string AliasLikeName() {
    static constexpr std::array<const char*, 8> kStems = {"VOKABE", "VOKAB", "VOKA",   "VOK",
                                                          "V",      "AB~",   "AB~~~~", "_"};
    static constexpr std::array<const char*, 5> kExtensions = {"", ".BIB", ".TXT", ".B", ".BIB"};
    std::string number = std::to_string(1 + Below(Below(2) ? 9 : 120));
    std::string stem = Pick(kStems);
    stem = stem.substr(0, std::min<std::size_t>(stem.size(), 7 - number.size()));
    return ToggleCase(stem + "~" + number + Pick(kExtensions));
  }
  std::string Name() {
    switch (Below(6)) {
      case 0:
        return AliasLikeName();
      case 1:
        return ToggleCase(Below(2) ? "abc.bib" : "kurs");
      default:
        return Below(4) == 0 ? ToggleCase(LongName()) : LongName();
    }
  }
  // Adds `count` names to the folder at `dir`, a fifth of them directories.
  void Fill(const TempDir& dir, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      std::string name = Name();
      if (!names.insert(name).second) continue;
      if (Below(5) == 0)
        std::filesystem::create_directory(dir.File(name));
      else
        WriteFile(dir.File(name), "");
    }
  }
};

// Checks a listing read afresh against the full numbering through a random mix of its calls:
// searches of random patterns for the first few hits, alias to host entry in either case, host
// entry to alias.
void CheckListingAgainstReference(const std::string& host_dir, std::mt19937& random,
                                  std::size_t operations) {
  const auto named = EagerNames(host_dir);
  std::shared_ptr<const DosListing> listing = DosReadHostDirectory(host_dir);
  std::unordered_map<std::string, uint32_t> index_of;
  for (uint32_t i = 0; i < listing->entries.size(); ++i)
    index_of.emplace(listing->entries[i].host_name, i);
  auto below = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  static constexpr std::array<const char*, 10> kPatterns = {
      "*.*", "*.BIB", "A*.*", "?????~1.*", "V*", "*", "VOKABE~?.BIB", "*.B?B", "*.", "????~1??.*"};
  for (std::size_t op = 0; op < operations && !named.empty(); ++op) {
    const auto& [host, dos] = named[below(named.size())];
    switch (below(3)) {
      case 0: {
        std::string pattern = kPatterns[below(kPatterns.size())];
        if (below(3) == 0) {  // a name of the folder with some of its letters wild
          pattern = dos;
          for (char& c : pattern)
            if (c != '.' && below(3) == 0) c = '?';
        }
        std::vector<std::string> expected;
        for (const auto& [expected_host, expected_dos] : named)
          if (PatternMatches(pattern, expected_dos)) expected.push_back(expected_dos);
        const std::size_t count = 1 + below(named.size() + 2);
        DosShownEntries shown = DosFirstShown(
            *listing,
            [&](std::string_view name) { return PatternMatches(pattern, std::string(name)); },
            count);
        std::vector<std::string> found;
        for (uint32_t index : shown.entries) found.push_back(DosNameOf(*listing, index));
        expected.resize(std::min(expected.size(), count));
        ASSERT_EQ(found, expected) << pattern << " first " << count;
        if (shown.complete) {
          std::size_t all = 0;
          for (const auto& entry : named) all += PatternMatches(pattern, entry.second);
          ASSERT_EQ(all, found.size()) << pattern << " complete though more match";
        }
        for (uint32_t index : shown.entries) {
          const DosDirEntry& entry = listing->entries[index];
          auto same = std::find_if(named.begin(), named.end(),
                                   [&](const auto& n) { return n.first == entry.host_name; });
          ASSERT_NE(same, named.end());
          ASSERT_EQ(DosNameOf(*listing, index), same->second) << entry.host_name;
        }
        break;
      }
      case 1: {
        std::string typed = dos;
        for (char& c : typed)
          if (c >= 'A' && c <= 'Z' && below(2) == 0) c = static_cast<char>(c - 'A' + 'a');
        const DosDirEntry* entry = DosFindEntry(*listing, typed);
        ASSERT_NE(entry, nullptr) << typed;
        ASSERT_EQ(entry->host_name, host) << typed;
        break;
      }
      default:
        ASSERT_EQ(DosNameOf(*listing, index_of.at(host)), dos) << host;
    }
  }
}

TEST(DosAliases, RandomFoldersNumberAndOrderAsTheFullNumbering) {
  for (uint32_t seed = 1; seed <= 1200; ++seed) {
    TempDir dir;
    RandomFolder folder(seed, seed % 2 ? 12 : 130);
    folder.Fill(dir, 1 + folder.Below(seed % 3 ? 16 : 70));
    std::mt19937 random(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    CheckListingAgainstReference(dir.path, random, 40);
    if (HasFatalFailure()) return;
  }
}

TEST(DosAliases, LargeRandomFoldersNumberAndOrderAsTheFullNumbering) {
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    TempDir dir;
    RandomFolder folder(seed * 7919, 5000);
    folder.Fill(dir, 2500 * seed);
    std::mt19937 random(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    CheckListingAgainstReference(dir.path, random, 600);
    if (HasFatalFailure()) return;
    setenv("LX_DRIVES", ("D=" + dir.path).c_str(), 1);
    DosReset();
    const auto named = EagerNames(dir.path);
    EXPECT_EQ(FindNames("D:\\*.*", 16), DosNamesOf(named, [](auto&, auto&) { return true; }));
    unsetenv("LX_DRIVES");
    DosReset();
  }
}

// A search for files only in a folder whose first names in DOS order are more directories than
// the search puts in order at first, and at its first growth, still finds the files after them;
// with the directories it lists them all in the order of the full numbering.
TEST(DosAliases, FilesAfterManyDirectoriesAreFound) {
  TempDir dir;
  char name[32];
  for (int i = 0; i < 8300; ++i) {
    std::snprintf(name, sizeof name, "%04d Ordner", i);  // 0000OR~1 and on
    mkdir(dir.File(name).c_str(), 0755);
  }
  for (const char* file : {"PLAN.BIB", "Zettel lang.bib"}) WriteFile(dir.File(file), "");
  setenv("LX_DRIVES", ("D=" + dir.path).c_str(), 1);
  DosReset();
  EXPECT_EQ(FindNames("D:\\*.*", 0), (std::vector<std::string>{"PLAN.BIB", "ZETTEL~1.BIB"}));
  EXPECT_EQ(FindNames("D:\\*.*", 16),
            DosNamesOf(EagerNames(dir.path), [](auto&, auto&) { return true; }));
  unsetenv("LX_DRIVES");
  DosReset();
}

// Another program changes the folder while a search runs past its first hits: the search goes on
// through the folder as it was when it began, passing over the entries gone since; afterwards
// every name it showed still leads to its file, and the names that came meanwhile have aliases
// of their own.
TEST(DosAliases, ASearchGoesOnThroughTheFolderAsItBeganWhileItChanges) {
  TempDir dir;
  char name[64];
  for (int i = 1; i <= 1100; ++i) {
    std::snprintf(name, sizeof name, "Vokabeln %04d.bib", i);
    WriteFile(dir.File(name), "");
  }
  setenv("LX_DRIVES", ("D=" + dir.path).c_str(), 1);
  DosReset();
  const auto before = EagerNames(dir.path);
  std::array<uint8_t, kFindRecordBytes> record{};
  DosSetDiskTransferArea(record.data());
  std::vector<std::string> found;
  auto found_name = [&] {
    return std::string(reinterpret_cast<const char*>(record.data() + kFindNameOffset));
  };
  ASSERT_EQ(DosFindFirst("D:\\*.BIB", 0), 0);
  found.push_back(found_name());
  for (int i = 1; i < 500; ++i) {
    ASSERT_EQ(DosFindNext(), 0);
    found.push_back(found_name());
  }
  // Names that sort first shift every alias after them; every tenth of the rest goes.
  for (int i = 1; i <= 20; ++i)
    WriteFile(dir.File("Vokabeln 0000 neu " + std::to_string(i) + ".bib"), "");
  std::vector<std::string> expected(before.size());
  std::transform(before.begin(), before.end(), expected.begin(),
                 [](const auto& n) { return n.second; });
  for (std::size_t i = 500; i < before.size(); i += 10) {
    std::filesystem::remove(dir.File(before[i].first));
    expected[i].clear();
  }
  std::erase(expected, "");
  while (DosFindNext() == 0) found.push_back(found_name());
  EXPECT_EQ(found, expected);
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (i >= 500 && (i - 500) % 10 == 0) continue;  // never shown
    EXPECT_EQ(DosToHostPath("D:\\" + before[i].second), dir.File(before[i].first));
  }
  const std::unordered_set<std::string> shown(found.begin(), found.end());
  for (int i = 1; i <= 20; ++i) {
    const std::string host = dir.File("Vokabeln 0000 neu " + std::to_string(i) + ".bib");
    const std::string dos_path = DosPathOfHost(host);
    const std::string alias = dos_path.substr(dos_path.rfind('\\') + 1);
    EXPECT_FALSE(shown.contains(alias)) << alias;
    EXPECT_EQ(DosToHostPath("D:\\" + alias), host) << alias;
  }
  unsetenv("LX_DRIVES");
  DosReset();
}

// An alias once shown stays its file's for the rest of the run: names that sort before its own
// and come later (a file whose own name is that alias among them) and a folder that comes and goes
// get the aliases after the kept ones, and keep theirs once shown.
TEST(DosAliases, AShownAliasKeepsItsFileWhileNamesComeAndGo) {
  TempDir dir;
  WriteFile(dir.File("Vokabeln Lektion 2.bib"), "");
  setenv("LX_DRIVES", ("D=" + dir.path).c_str(), 1);
  DosReset();
  ASSERT_EQ(FindNames("D:\\*.BIB", 0), std::vector<std::string>{"VOKABE~1.BIB"});
  WriteFile(dir.File("Vokabeln Lektion 1.bib"), "");
  WriteFile(dir.File("VOKABE~1.BIB"), "");
  EXPECT_EQ(FindNames("D:\\*.BIB", 0),
            (std::vector<std::string>{"VOKABE~1.BIB", "VOKABE~2.BIB", "VOKABE~3.BIB"}));
  const std::string folder = dir.File("Vokabeln Lektion 0.bib");
  const std::vector<std::pair<std::string, std::string>> kept = {
      {"VOKABE~1.BIB", "Vokabeln Lektion 2.bib"},
      {"VOKABE~2.BIB", "VOKABE~1.BIB"},
      {"VOKABE~3.BIB", "Vokabeln Lektion 1.bib"},
      {"VOKABE~4.BIB", "Vokabeln Lektion 0.bib"}};
  for (int round = 0; round < 20; ++round) {
    const bool folder_there = round % 2 == 0;
    if (folder_there)
      mkdir(folder.c_str(), 0755);
    else
      rmdir(folder.c_str());
    std::vector<std::string> expected;
    for (const auto& [alias, host] : kept) {
      if (host == "Vokabeln Lektion 0.bib" && !folder_there) continue;
      expected.push_back(alias);
      EXPECT_EQ(DosToHostPath("D:\\" + alias), dir.File(host)) << alias << " round " << round;
    }
    EXPECT_EQ(FindNames("D:\\*.BIB", 16), expected) << "round " << round;
  }
  unsetenv("LX_DRIVES");
  DosReset();
}

// A name DOS shows opens the entry it is shown for, though another host entry spells alike: a
// name outside the code page whose bytes upper-case to it (0x84 is "ä" in the page, 0x83 "â",
// whose capital is "A"), a pipe DOS does not show.
TEST(DosAliases, ANameDosShowsOpensTheEntryItIsShownFor) {
  TempDir dir;
  for (const char* name : {"MÄUSE.BIB", "M\x84USE.BIB", "Vokabeln x.bib",
                           "VOK\x83"
                           "BE~1.BIB",
                           "abc.bib"})
    WriteFile(dir.File(name), "");
  for (const char* name : {"ABC.BIB", "VOKABE~2.BIB"}) mkfifo(dir.File(name).c_str(), 0600);
  WriteFile(dir.File("Vokabeln y.bib"), "");
  setenv("LX_DRIVES", ("D=" + dir.path).c_str(), 1);
  DosReset();
  const auto named = EagerNames(dir.path);
  ASSERT_EQ(named.size(), 6u);
  for (const auto& [host, dos] : named) {
    EXPECT_EQ(DosToHostPath("D:\\" + dos), dir.File(host)) << dos;
    DosReset();  // each lookup on a listing of its own
  }
  unsetenv("LX_DRIVES");
  DosReset();
}

}  // namespace
