// DOS names of host entries: the alias numbers of many names that share a stem, short names
// that take an alias's place, and the names of a directory after another program changed it.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/dos_test_tree.h"

namespace {

std::vector<std::string> FindNames(const std::string& pattern, uint16_t attributes) {
  std::array<uint8_t, kFindRecordBytes> record{};
  DosSetDiskTransferArea(record.data());
  std::vector<std::string> names;
  for (int result = DosFindFirst(pattern, attributes); result == 0; result = DosFindNext())
    names.emplace_back(reinterpret_cast<const char*>(record.data() + kFindNameOffset));
  return names;
}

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

}  // namespace
