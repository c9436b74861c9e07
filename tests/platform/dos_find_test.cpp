// The directory search: wildcards per name and extension, attributes 0 and 16, "." and ".." below
// the root only, hidden and special entries left out, DOS-name order, the find record's layout.
#include <gtest/gtest.h>
#include <time.h>
#include <utime.h>

#include <array>
#include <vector>

#include "platform/dos.h"
#include "platform/dos_test_tree.h"

namespace {

// One hit copied out of the find record: the name as it stands there and the attribute byte, 16
// for a directory and 0 for an ordinary file in these tests.
struct Found {
  std::string name;
  int attribute;
};

// Runs one search to its end and gives the hits in the order found. Any nonzero result ends the
// loop, so a missing path and a pattern without a match both give an empty list; the result codes
// are tested apart from this. The transfer area points at a local array, so a later search has to
// set its own first.
std::vector<Found> FindAll(const std::string& pattern, uint16_t attributes) {
  std::array<uint8_t, 43> record{};
  DosSetDiskTransferArea(record.data());
  std::vector<Found> found;
  // Each step overwrites the same 43 bytes, so name (from byte 30, up to its NUL) and attribute
  // (byte 21) are copied before the next one.
  for (int result = DosFindFirst(pattern, attributes); result == 0; result = DosFindNext())
    found.push_back({reinterpret_cast<const char*>(record.data() + 30), record[21]});
  return found;
}

// Every entry ends in a space, the last included, so an expected text does too: UNTER with 16
// becomes "UNTER/ ", no hits become "".
std::string Names(const std::vector<Found>& found) {
  std::string text;
  for (const Found& f : found) text += f.name + (f.attribute == 16 ? "/ " : " ");
  return text;
}

TEST(DosFind, PatternsAttributesAndOrder) {
  DosTestTree tree;
  struct Case {
    const char* pattern;
    uint16_t attributes;
    const char* names;  // directories marked with "/"
  };
  // Patterns are held against the DOS alias: "*.T" misses TWODOT~1.TXT, and "*" without a dot
  // takes names without extension only. A long host name is found too but reported by its alias.
  // In UNTER\..\..\.. the first two steps reach the root and the third stays there.
  const Case cases[] = {
      {"D:\\KURSE\\*.*", 16,
       "./ ../ DATA DATA~1 DIRLINK/ ENGLIS~1.BIB ENGLIS~2.BIB LINK.BIB MATHE.BIB README "
       "TWODOT~1.TXT UNTER/ "},
      {"D:\\KURSE\\*.*", 0,
       "DATA DATA~1 ENGLIS~1.BIB ENGLIS~2.BIB LINK.BIB MATHE.BIB README TWODOT~1.TXT "},
      {"d:/kurse/*.bib", 16, "ENGLIS~1.BIB ENGLIS~2.BIB LINK.BIB MATHE.BIB "},
      {"D:\\KURSE\\*", 16, "./ ../ DATA DATA~1 DIRLINK/ README UNTER/ "},
      {"D:\\KURSE\\?ATA*", 0, "DATA DATA~1 "},
      {"D:\\KURSE\\M?THE.B??", 0, "MATHE.BIB "},
      {"D:\\KURSE\\*.T", 0, ""},
      {"D:\\KURSE\\ENGLIS~1.BIB", 0, "ENGLIS~1.BIB "},
      {"D:\\KURSE\\Englisch Vokabeln.bib", 0, "ENGLIS~1.BIB "},
      {"D:\\KURSE\\UNTER", 0, ""},  // a directory is no file
      {"D:\\KURSE\\UNTER", 16, "UNTER/ "},
      {"D:\\KURSE\\.hidden", 0, ""},
      {"D:\\*.*", 16, "DEEP/ KURSE/ WURZEL.TXT "},  // no "." and ".." in the root
      {"D:*.*", 0, "WURZEL.TXT "},
      {"D:\\KURSE\\DIRLINK\\*.*", 16, "./ ../ A/ "},
      {"D:\\DEEP\\A\\B\\C\\D\\E\\F\\G\\H\\*.TXT", 0, "TIEF.TXT "},
      {"D:\\KURSE\\UNTER\\..\\..\\..\\*.TXT", 0, "WURZEL.TXT "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Names(FindAll(c.pattern, c.attributes)), c.names) << c.pattern;
}

TEST(DosFind, EveryNameFoundLeadsBackToItsEntry) {
  DosTestTree tree;
  // In the order of the search, since the loop below compares by index.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"DATA", "DATA"},
      {"DATA~1", "Data"},
      {"ENGLIS~1.BIB", "Englisch Vokabeln.bib"},
      {"ENGLIS~2.BIB", "englisch-grammatik.bib"},
      {"LINK.BIB", "link.bib"},
      {"MATHE.BIB", "Mathe.BIB"},
      {"README", "readme"},
      {"TWODOT~1.TXT", "two.dots.txt"},
  };
  std::vector<Found> found = FindAll("D:\\KURSE\\*.*", 0);
  ASSERT_EQ(found.size(), expected.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    const auto& [dos_name, host_name] = expected[i];
    EXPECT_EQ(found[i].name, dos_name);
    EXPECT_EQ(DosToHostPath("D:\\KURSE\\" + dos_name), tree.Host("Kurse/" + host_name));
    int handle = DosOpen("d:\\kurse\\" + dos_name, DosOpenMode::kInput);
    // One line equals the whole file because the tree's files hold a single line without a line
    // end, Mathe.BIB for one just "Kurse/Mathe.BIB".
    EXPECT_EQ(DosReadLine(handle), ReadFile(tree.Host("Kurse/" + host_name))) << dos_name;
    DosClose(handle);
  }
  // The aliases stay the same from one search to the next.
  EXPECT_EQ(Names(FindAll("D:\\KURSE\\*.*", 16)), Names(FindAll("D:\\KURSE\\*.*", 16)));
}

TEST(DosFind, ResultsAndTheRecordLayout) {
  DosTestTree tree;
  // Longer than the 43 bytes of a record and filled with 0xEE, so that a byte left unwritten
  // inside it or written behind it shows.
  std::array<uint8_t, 64> record;
  record.fill(0xEE);
  DosSetDiskTransferArea(record.data());

  struct tm local = {};
  local.tm_year = 96;
  local.tm_mon = 2;
  local.tm_mday = 5;
  local.tm_hour = 14;
  local.tm_min = 30;
  local.tm_sec = 20;
  // Lets mktime decide on daylight saving, so the local time read back is 14:30:20 in any zone.
  local.tm_isdst = -1;
  struct utimbuf times = {mktime(&local), mktime(&local)};
  ASSERT_EQ(utime(tree.Host("Kurse/Mathe.BIB").c_str(), &times), 0);

  ASSERT_EQ(DosFindFirst("D:\\KURSE\\MATHE.*", 0), 0);
  EXPECT_EQ(record[21], 0);
  // Low byte first: hour, minute and seconds halved, so 20 seconds are stored as 10.
  EXPECT_EQ(record[22] | record[23] << 8, 14 << 11 | 30 << 5 | 10);
  // The year counts from 1980 and the month from 1: 1996 gives 16, and tm_mon 2 gives 3.
  EXPECT_EQ(record[24] | record[25] << 8, 16 << 9 | 3 << 5 | 5);
  EXPECT_EQ(record[26] | record[27] << 8 | record[28] << 16 | record[29] << 24, 15);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data() + 30)), "MATHE.BIB");
  // The name's nine characters fill bytes 30 to 38; its NUL and the rest of the 13-byte field must
  // be zero.
  for (int i = 39; i < 43; ++i) EXPECT_EQ(record[i], 0) << i;
  for (std::size_t i = 43; i < record.size(); ++i) EXPECT_EQ(record[i], 0xEE) << i;
  EXPECT_EQ(DosFindNext(), 18);
  EXPECT_EQ(DosFindNext(), 18);

  // 2 means the directory exists but nothing matches; 3 means the path itself fails, also where a
  // file stands in a directory's place.
  EXPECT_EQ(DosFindFirst("D:\\KURSE\\*.XYZ", 16), 2);
  EXPECT_EQ(DosFindFirst("D:\\NICHTDA\\*.*", 16), 3);
  EXPECT_EQ(DosFindFirst("D:\\KURSE\\README\\*.*", 16), 3);
  EXPECT_EQ(DosFindFirst("Q:\\*.*", 16), 3);
  EXPECT_EQ(DosFindFirst("E:\\*.*", 16), 3);
  // An empty name between two separators is a path that is not there, also for a single file.
  EXPECT_EQ(DosFindFirst("D:\\KURSE\\\\*.*", 16), 3);
  EXPECT_EQ(DosFindFirst("D:\\KURSE\\\\MATHE.BIB", 0), 3);
  EXPECT_EQ(DosFindFirst("D:\\\\KURSE\\MATHE.BIB", 0), 3);
}

// The search belongs to the record, not to the process: with the first record set again,
// DosFindNext goes on from ENGLIS~1.BIB although another search ran in between.
TEST(DosFind, TwoRecordsKeepTheirOwnSearch) {
  DosTestTree tree;
  std::array<uint8_t, 43> listing{}, probe{};
  DosSetDiskTransferArea(listing.data());
  ASSERT_EQ(DosFindFirst("D:\\KURSE\\*.BIB", 0), 0);
  DosSetDiskTransferArea(probe.data());
  ASSERT_EQ(DosFindFirst("D:\\WURZEL.TXT", 0), 0);
  DosSetDiskTransferArea(listing.data());
  ASSERT_EQ(DosFindNext(), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(listing.data() + 30)), "ENGLIS~2.BIB");
}

}  // namespace
