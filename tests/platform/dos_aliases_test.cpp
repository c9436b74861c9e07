// The aliases a listing numbers on demand against the names of the plain procedure that numbers
// every host name in byte order, over folders made to trip it: many names of one base and of
// bases that share their first letters, short names in the aliases' places, case twins,
// umlauts and names outside code page 437, stems with "~" in them.
#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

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
#include "platform/dos_test_tree.h"
#include "platform/internal/dos_host.h"
#include "support/test_support.h"

namespace {

// The reference: every shown name numbered in one pass in host-name byte order, each alias the
// first of STEM~1, STEM~2, ... that no short name and no earlier alias holds.
std::optional<std::string> InCodePage(std::string_view host_name) {
  std::string out;
  std::size_t pos = 0;
  while (pos < host_name.size()) {
    auto c = static_cast<unsigned char>(host_name[pos]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++pos;
      continue;
    }
    int b = UnicodeToCp437(DecodeUtf8(host_name, pos));
    if (b < 0) return std::nullopt;
    out.push_back(static_cast<char>(b));
  }
  return out;
}

std::string AliasCharacters(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == ' ' || c == '.' || (c >= 0x80 && c < 0xC0)) continue;
    std::string one(1, static_cast<char>(c));
    out += c < 0x80 && DosIsShortName(one) ? DosUpper(one) : "_";
  }
  return out;
}

std::string FirstFreeAlias(std::string_view host_name, std::unordered_set<std::string>& taken) {
  std::size_t dot = host_name.rfind('.');
  std::string_view base_part = host_name;
  std::string extension;
  if (dot != std::string_view::npos && dot > 0) {
    base_part = host_name.substr(0, dot);
    std::string characters = AliasCharacters(host_name.substr(dot + 1));
    if (!characters.empty()) extension = "." + characters.substr(0, 3);
  }
  std::string base = AliasCharacters(base_part).substr(0, 6);
  if (base.empty()) base = "_";
  for (uint64_t number = 1;; ++number) {
    std::string suffix = "~" + std::to_string(number);
    std::string alias = base.substr(0, std::min<std::size_t>(6, 8 - suffix.size())) + suffix;
    if (taken.insert(alias + extension).second) return alias + extension;
  }
}

// Host name and DOS name of every entry DOS shows, in DOS-name order.
std::vector<std::pair<std::string, std::string>> EagerNames(const std::string& host_dir) {
  std::vector<std::pair<std::string, bool>> found;  // host name, shown
  DIR* dir = opendir(host_dir.c_str());
  while (const dirent* item = readdir(dir)) {
    std::string name = item->d_name;
    if (name != "." && name != "..")
      found.emplace_back(name,
                         name[0] != '.' && (item->d_type == DT_REG || item->d_type == DT_DIR));
  }
  closedir(dir);
  std::sort(found.begin(), found.end());
  std::unordered_set<std::string> taken;
  std::vector<std::pair<std::string, std::string>> named;
  std::vector<std::size_t> need_alias;
  for (const auto& [host_name, shown] : found) {
    if (!shown) continue;
    std::optional<std::string> in_page = InCodePage(host_name);
    std::string spelling = in_page ? DosUpper(*in_page) : "";
    if (in_page && DosIsShortName(spelling) && taken.insert(spelling).second) {
      named.emplace_back(host_name, spelling);
    } else {
      need_alias.push_back(named.size());
      named.emplace_back(host_name, "");
    }
  }
  for (std::size_t i : need_alias) named[i].second = FirstFreeAlias(named[i].first, taken);
  std::sort(named.begin(), named.end(),
            [](const auto& a, const auto& b) { return a.second < b.second; });
  return named;
}

struct AliasFolder {
  TempDir dir;
  AliasFolder() {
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

TEST(DosAliases, EveryAliasLeadsToItsHostNameAndBackInAnyOrder) {
  AliasFolder folder;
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

// A search for files only in a folder whose first names in DOS order are more directories than
// the search puts in order at first, and at its first growth, still finds the files after them.
TEST(DosAliases, FilesAfterManyDirectoriesAreFound) {
  TempDir dir;
  for (int i = 0; i < 8300; ++i) mkdir(dir.File("A" + std::to_string(i)).c_str(), 0755);
  for (const char* name : {"B.BIB", "Bücher lang.bib"}) WriteFile(dir.File(name), "");
  setenv("LX_DRIVES", ("D=" + dir.path).c_str(), 1);
  DosReset();
  EXPECT_EQ(FindNames("D:\\*.*", 0), (std::vector<std::string>{"B.BIB", "B_CHER~1.BIB"}));
  EXPECT_EQ(FindNames("D:\\*.*", 16).size(), 8302u);
  unsetenv("LX_DRIVES");
  DosReset();
}

}  // namespace
