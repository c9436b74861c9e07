// Text files: line ends CR LF, LF and CR, Ctrl-Z, NUL and every other byte kept, a megabyte line,
// input fields, writing with CR LF, new files under DOS names, and the errors of the trap.
#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

#include "platform/dos.h"
#include "platform/dos_test_tree.h"

namespace {

using Lines = std::vector<std::string>;

// Reads `content` with `read` until the end-of-file test says it is done, then once more past
// the end, which must be error 62.
Lines ReadAll(const DosTestTree& tree, const std::string& content, std::string (*read)(int)) {
  WriteFile(tree.Host("in.txt"), content);
  int handle = DosOpen("D:\\IN.TXT", DosOpenMode::kInput);
  Lines lines;
  while (!DosEof(handle) && lines.size() < 100) lines.push_back(read(handle));
  DosArmErrorTrap();
  EXPECT_EQ(read(handle), "");
  EXPECT_EQ(DosDisarmErrorTrap(), 62);
  DosClose(handle);
  return lines;
}

TEST(DosFiles, LineEndsAndBytes) {
  DosTestTree tree;
  using namespace std::string_literals;
  struct Case {
    std::string content;
    Lines lines;
  };
  const Case cases[] = {
      {"eins\r\nzwei\r\n", {"eins", "zwei"}},
      {"eins\nzwei\n", {"eins", "zwei"}},
      {"eins\rzwei\r", {"eins", "zwei"}},
      {"a\r\n\nb\rc\n\r", {"a", "", "b", "c", ""}},
      {"a\r\nletzte", {"a", "letzte"}},
      {"a\r\nb\x1A"
       "danach\r\n",
       {"a", "b"}},
      {"\x1A"
       "x\r\n",
       {}},
      {"x\0y\r\n\0\r\n"s, {"x\0y"s, "\0"s}},
      {"\t\x84\xE1 \xFF  \r\n", {"\t\x84\xE1 \xFF  "}},
      {"\r\n", {""}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadAll(tree, c.content, DosReadLine), c.lines);

  std::string long_line;
  for (int i = 0; i < (1 << 20); ++i) long_line.push_back(static_cast<char>('a' + i % 26));
  Lines lines = ReadAll(tree, long_line + "\r\nEnde", DosReadLine);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0] == long_line);
  EXPECT_EQ(lines[1], "Ende");
  // CR and LF of one line end on both sides of a read of 64 KiB.
  std::string filler(65535, 'x');
  EXPECT_EQ(ReadAll(tree, filler + "\r\nB\r\n", DosReadLine), (Lines{filler, "B"}));
}

TEST(DosFiles, InputFields) {
  DosTestTree tree;
  struct Case {
    std::string content;
    Lines fields;
  };
  const Case cases[] = {
      {"A1\r\nA2\r\n", {"A1", "A2"}},
      {"   A1  ,B2 \r\n", {"A1", "B2"}},
      {"\"x, y\" , danach\r\n", {"x, y", "danach"}},
      {"  \"  innen  \"  \r\nz", {"  innen  ", "z"}},
      {"\r\nX\r\n\r\n", {"", "X", ""}},
      {"a,\r\nb,,c", {"a", "", "b", "", "c"}},
      {"A\nB\rC", {"A", "B", "C"}},
      {"\"offen", {"offen"}},
      {"c:\\dos\\edit.com\r\n", {"c:\\dos\\edit.com"}},
      {"EIN\x1A"
       "AUS\r\n",
       {"EIN"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReadAll(tree, c.content, DosReadField), c.fields) << c.content;
}

TEST(DosFiles, WritingAppendingAndNewNames) {
  DosTestTree tree;
  using namespace std::string_literals;
  int handle = DosOpen("D:\\KURSE\\neu.bib", DosOpenMode::kOutput);
  DosWriteLine(handle, "eins");
  DosWriteLine(handle, "");
  DosWriteLine(handle, "zw\0ei\x84"s);
  DosWrite(handle, "ohne Ende");
  DosClose(handle);
  EXPECT_EQ(ReadFile(tree.Host("Kurse/NEU.BIB")), "eins\r\n\r\nzw\0ei\x84\r\nohne Ende"s);

  handle = DosOpen("D:\\KURSE\\NEU.BIB", DosOpenMode::kAppend);
  DosWriteLine(handle, "dazu");
  DosClose(handle);
  EXPECT_EQ(ReadFile(tree.Host("Kurse/NEU.BIB")), "eins\r\n\r\nzw\0ei\x84\r\nohne Endedazu\r\n"s);

  // Output truncates the existing file whose name matches without regard to case.
  handle = DosOpen("D:\\KURSE\\mathe.bib", DosOpenMode::kOutput);
  DosWriteLine(handle, "neu");
  DosClose(handle);
  EXPECT_EQ(ReadFile(tree.Host("Kurse/Mathe.BIB")), "neu\r\n");

  handle = DosOpen("D:\\LOG.TXT", DosOpenMode::kAppend);
  DosWriteLine(handle, "erste");
  DosClose(handle);
  EXPECT_EQ(ReadFile(tree.Host("LOG.TXT")), "erste\r\n");

  // A settings file of 20 entries, some empty, reads back entry for entry.
  Lines entries = {
      "1", "", "EIN", "GESICHT", "GESICHT", "EIN", "DAUER", "DAUER", "AUS", "c:\\dos\\edit.com",
      "",  "", "",    "",        "",        "",    "",      "",      "",    ""};
  handle = DosOpen("D:\\LERNOX.SET", DosOpenMode::kOutput);
  for (const std::string& entry : entries) DosWriteLine(handle, entry);
  DosClose(handle);
  handle = DosOpen("D:\\LERNOX.SET", DosOpenMode::kInput);
  Lines read;
  for (std::size_t i = 0; i < entries.size(); ++i) read.push_back(DosReadField(handle));
  EXPECT_TRUE(DosEof(handle));
  DosClose(handle);
  EXPECT_EQ(read, entries);
}

TEST(DosFiles, BytesOfABinaryFile) {
  DosTestTree tree;
  std::string font(4103, '\0');
  for (std::size_t i = 0; i < font.size(); ++i) font[i] = static_cast<char>(i * 7);
  WriteFile(tree.Host("lernox.fnt"), font);
  int handle = DosOpen("D:\\LERNOX.FNT", DosOpenMode::kBinary);
  EXPECT_EQ(DosReadBytes(handle, 7), font.substr(0, 7));
  EXPECT_EQ(DosReadBytes(handle, 4096), font.substr(7));  // Ctrl-Z bytes are data here
  EXPECT_TRUE(DosEof(handle));
  DosArmErrorTrap();
  DosReadBytes(handle, 1);
  EXPECT_EQ(DosDisarmErrorTrap(), 62);
  DosClose(handle);
}

TEST(DosFiles, ErrorsTheTrapSees) {
  DosTestTree tree;
  DosTestTree::MapDrives("D=" + tree.dir.path + ";F=/dev");
  struct Case {
    const char* path;
    DosOpenMode mode;
    int error;
  };
  const Case cases[] = {
      {"D:\\KURSE\\FEHLT.BIB", DosOpenMode::kInput, 53},
      {"D:\\FEHLT\\MATHE.BIB", DosOpenMode::kInput, 76},
      {"D:\\FEHLT\\NEU.BIB", DosOpenMode::kOutput, 76},
      {"D:\\KURSE\\README\\X", DosOpenMode::kInput, 76},
      {"Q:\\MATHE.BIB", DosOpenMode::kInput, 68},
      {"D:\\KURSE", DosOpenMode::kInput, 75},
      {"D:\\KURSE\\UNTER\\", DosOpenMode::kOutput, 75},
      {"D:\\KURSE\\BROKEN.BIB", DosOpenMode::kInput, 53},
      {"D:\\KURSE\\*.BIB", DosOpenMode::kInput, 64},
      {"D:\\KURSE\\A+B.BIB", DosOpenMode::kOutput, 64},
      {"", DosOpenMode::kInput, 64},
      {"D:\\KURSE\\\\MATHE.BIB", DosOpenMode::kInput, 76},
      {"D:\\KURSE\\\\NEU.BIB", DosOpenMode::kOutput, 76},
      {"D:/KURSE//MATHE.BIB", DosOpenMode::kAppend, 76},
      {"LPT1", DosOpenMode::kInput, 75},
  };
  for (const Case& c : cases) {
    DosArmErrorTrap();
    int handle = DosOpen(c.path, c.mode);
    EXPECT_EQ(handle, 0) << c.path;
    // A failed open reads as an empty file and takes writes without effect.
    EXPECT_TRUE(DosEof(handle));
    DosWriteLine(handle, "nichts");
    DosClose(handle);
    EXPECT_EQ(DosDisarmErrorTrap(), c.error) << c.path;
  }

  // The full disk shows when the bytes go out.
  DosArmErrorTrap();
  int handle = DosOpen("F:\\FULL", DosOpenMode::kOutput);
  EXPECT_NE(handle, 0);
  DosWriteLine(handle, "zu viel");
  DosClose(handle);
  EXPECT_EQ(DosDisarmErrorTrap(), 61);

  if (geteuid() != 0) {
    chmod(tree.Host("Kurse/Unter").c_str(), 0500);
    DosArmErrorTrap();
    DosClose(DosOpen("D:\\KURSE\\UNTER\\NEU.BIB", DosOpenMode::kOutput));
    EXPECT_EQ(DosDisarmErrorTrap(), 70);
    chmod(tree.Host("Kurse/Unter").c_str(), 0700);
  }
}

}  // namespace
