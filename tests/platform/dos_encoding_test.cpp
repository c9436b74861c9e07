// Text files in UTF-8 beside code page 437: which files read as UTF-8 (a byte order mark, or valid
// UTF-8 with a multi-byte sequence), their lines in code page 437 with "?" for what the page
// lacks, and lines written in UTF-8 with LF.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/dos_test_tree.h"

namespace {

std::vector<std::string> ReadLines(const std::string& dos_path, bool& utf8) {
  std::vector<std::string> lines;
  const int handle = DosOpen(dos_path, DosOpenMode::kInput);
  utf8 = DosIsUtf8(handle);
  while (!DosEof(handle)) lines.push_back(DosReadLine(handle));
  DosClose(handle);
  return lines;
}

TEST(DosEncoding, FilesReadAsUtf8OnlyByTheRule) {
  struct Case {
    const char* name;
    std::string bytes;
    bool utf8;
    std::vector<std::string> lines;
  } cases[] = {
      {"code page 437, CR LF",
       "Gr\x81\xE1"
       "e\r\nStra\xE1"
       "e\r\n",
       false,
       {std::string("Grüße"_cp), std::string("Straße"_cp)}},
      {"UTF-8, LF", "Grüße\nStraße\n", true, {std::string("Grüße"_cp), std::string("Straße"_cp)}},
      {"UTF-8 with a mark, ASCII only", "\xEF\xBB\xBFHaus\r\nBaum\r\n", true, {"Haus", "Baum"}},
      {"a character outside the page is one ?",
       "5 € für Smørrebrød\n",
       true,
       {std::string("5 ? für Sm?rrebr?d"_cp)}},
      {"ASCII only is code page 437", "Haus\nBaum\n", false, {"Haus", "Baum"}},
      {"one invalid byte makes it code page 437", "\xC3\xA4\n\x84\n", false, {"\xC3\xA4", "\x84"}},
      {"an overlong form is not UTF-8", "\xC0\xAF\xC3\xA4\n", false, {"\xC0\xAF\xC3\xA4"}},
      {"a surrogate is not UTF-8", "\xED\xA0\x80\n", false, {"\xED\xA0\x80"}},
      {"a sequence cut off at the end is not UTF-8",
       "\xC3\xA4\n\xE2\x82",
       false,
       {"\xC3\xA4", "\xE2\x82"}},
  };
  DosTestTree tree;
  for (const Case& c : cases) {
    WriteFile(tree.Host("text.bib"), c.bytes);
    bool utf8 = false;
    EXPECT_EQ(ReadLines("D:\\TEXT.BIB", utf8), c.lines) << c.name;
    EXPECT_EQ(utf8, c.utf8) << c.name;
  }
}

// The detection reads the file in blocks of 64 KB: a sequence across the first block's end counts.
TEST(DosEncoding, ASequenceAcrossABlockEnd) {
  DosTestTree tree;
  std::string bytes;
  for (int line = 0; line < 655; ++line) bytes += std::string(99, 'x') + "\n";
  bytes += std::string(35, 'y') + "ä\n";  // the first byte of ä is byte 65,536
  WriteFile(tree.Host("gross.bib"), bytes);
  bool utf8 = false;
  const std::vector<std::string> lines = ReadLines("D:\\GROSS.BIB", utf8);
  EXPECT_TRUE(utf8);
  ASSERT_EQ(lines.size(), 656u);
  EXPECT_EQ(lines.back(), std::string(35, 'y') + std::string("ä"_cp));
}

TEST(DosEncoding, FieldsOfAUtf8FileComeInCodePage437) {
  DosTestTree tree;
  WriteFile(tree.Host("felder.txt"), "\"Grüße, alle\",Bär\n");
  const int handle = DosOpen("D:\\FELDER.TXT", DosOpenMode::kInput);
  EXPECT_EQ(DosReadField(handle), "Grüße, alle"_cp);
  EXPECT_EQ(DosReadField(handle), "Bär"_cp);
  DosClose(handle);
}

TEST(DosEncoding, LinesWrittenInUtf8EndWithLf) {
  DosTestTree tree;
  for (DosOpenMode mode : {DosOpenMode::kOutput, DosOpenMode::kAppend}) {
    WriteFile(tree.Host("neu.bib"), "");
    const int handle = DosOpen("D:\\NEU.BIB", mode);
    EXPECT_FALSE(DosIsUtf8(handle));
    DosWriteUtf8(handle);
    EXPECT_TRUE(DosIsUtf8(handle));
    DosWriteLine(handle, "Grüße ►"_cp);
    DosWriteLine(handle, "\tTab");
    DosClose(handle);
    EXPECT_EQ(ReadFile(tree.Host("neu.bib")), "Grüße ►\n\tTab\n");
  }
  // Without the call a file is written in code page 437 with CR LF.
  const int handle = DosOpen("D:\\ALT.BIB", DosOpenMode::kOutput);
  DosWriteLine(handle, "Grüße"_cp);
  DosClose(handle);
  EXPECT_EQ(ReadFile(tree.Host("ALT.BIB")), std::string("Grüße"_cp) + "\r\n");
}

}  // namespace
