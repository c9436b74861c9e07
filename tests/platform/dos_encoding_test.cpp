// Text files in UTF-8 beside code page 437: which files read as UTF-8 (a byte order mark, or valid
// UTF-8 with a multi-byte sequence), their lines in code page 437 with a transliteration or "?"
// for what the page lacks, and copies written in the text form of the file they come from.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/dos_test_tree.h"
#include "platform/internal/dos_host.h"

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
      {"a character outside the page is its transliteration",
       "5 € für Smørrebrød, „Haus“ – œuvre…\n",
       true,
       {std::string("5 EUR für Smorrebrod, \"Haus\" - oeuvre..."_cp)}},
      {"one without a transliteration is one ?", "🏠 Haus\n", true, {"? Haus"}},
      {"an invisible character or a mark the page has no letter for is left out",
       "house\u200B, \uFEFFHaus\u2060, Bx\u0308r\n",
       true,
       {"house, Haus, Bxr"}},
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

// A file opened for one pass learns its form from the read itself: read to its end, or asked
// before it, it has the form and the lines an ordinary open gives.
TEST(DosEncoding, OnePassFindsTheFormAnOpenFinds) {
  std::string across_a_block;
  for (int line = 0; line < 655; ++line) across_a_block += std::string(99, 'x') + "\n";
  const std::string cases[] = {
      "Gr\x81\xE1"
      "e\r\nStra\xE1"
      "e\r\n",
      "Grüße\nStraße\n",
      "\xEF\xBB\xBFHaus\r\nBaum\r\n",
      "\xEF\xBB\xBF" + across_a_block + "Bär\n",
      "Haus\nBaum",
      "\xC3\xA4\n\x84\n",
      "\xC3\xA4\n\xE2\x82",
      across_a_block + std::string(35, 'y') + "ä\n",
      across_a_block + "ä\n\x84\n",
      "Haus\r\n\x1A\xC3\xA4\r\n",
      "",
  };
  DosTestTree tree;
  auto source_lines = [](int handle) {
    std::vector<std::string> lines;
    std::string_view line;
    std::string storage;
    while (DosNextSourceLine(handle, line, storage)) lines.emplace_back(line);
    return lines;
  };
  for (const std::string& bytes : cases) {
    WriteFile(tree.Host("text.bib"), bytes);
    DosForgetTextForms();
    const int open = DosOpen("D:\\TEXT.BIB", DosOpenMode::kInput);
    const bool utf8 = DosIsUtf8(open);
    const std::vector<std::string> lines = source_lines(open);
    DosClose(open);
    for (bool ask_first : {false, true}) {
      DosForgetTextForms();
      const int one_pass = DosOpenForOnePass("D:\\TEXT.BIB");
      const bool utf8_first = ask_first && DosIsUtf8(one_pass);
      EXPECT_EQ(source_lines(one_pass), lines) << bytes.substr(0, 20);
      EXPECT_EQ(DosIsUtf8(one_pass), utf8) << bytes.substr(0, 20) << ask_first;
      if (ask_first) {
        EXPECT_EQ(utf8_first, utf8) << bytes.substr(0, 20);
      }
      DosClose(one_pass);
    }
  }
}

// Every character below U+10000 of a UTF-8 file comes as UnicodeToCp437 gives it, else as its
// transliteration, else as "?".
TEST(DosEncoding, EveryCharacterOfThePlaneAsThePageHasIt) {
  auto utf8_of = [](char32_t c) {
    std::string out;
    if (c < 0x800) {
      out = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    } else {
      out = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
             static_cast<char>(0x80 | (c & 0x3F))};
    }
    return out;
  };
  std::string bytes = "\xEF\xBB\xBF";
  std::vector<std::string> expected;
  for (char32_t first = 0x80; first < 0x10000; first += 256) {
    std::string line;
    for (char32_t c = first; c < first + 256 && c < 0x10000; ++c) {
      bytes += utf8_of(c) + "x";
      const int byte = UnicodeToCp437(c);
      if (byte >= 0 && c != 0xFFFD)
        line.push_back(static_cast<char>(byte));
      else
        line += TransliterationOf(c).value_or("?");
      line.push_back('x');
    }
    bytes += "\n";
    expected.push_back(line);
  }
  DosTestTree tree;
  WriteFile(tree.Host("plane.bib"), bytes);
  bool utf8 = false;
  EXPECT_EQ(ReadLines("D:\\PLANE.BIB", utf8), expected);
}

// Text written decomposed (a base letter and a combining mark, as macOS tools and PDFs write it)
// reads as the page's letter; a mark the page has no letter for is dropped, as its
// transliteration says, and one after a transliteration composes with nothing.
TEST(DosEncoding, ADecomposedLetterReadsAsThePagesLetter) {
  const struct {
    std::string utf8, cp437;
  } cases[] = {
      {"Ka\u0308se", std::string("Käse"_cp)},
      {"U\u0308bung Ma\u0308use", std::string("Übung Mäuse"_cp)},
      {"gar\u00E7on n\u0303ino", std::string("garçon ñino"_cp)},
      {"Franc\u0327ais e\u0301te\u0301", std::string("Français été"_cp)},
      {"x\u0308 a\u0308\u0301", std::string("x ä"_cp)},
      {"\u20AC\u0308", "EUR"},
      {"\u0308a", "a"},
  };
  for (const auto& c : cases) EXPECT_EQ(DosUtf8ToCp437(c.utf8), c.cp437) << c.utf8;
}

// A file's form is found once, and again when the file changed, even to the same size and time.
TEST(DosEncoding, AFileChangedInPlaceReadsInItsNewForm) {
  DosTestTree tree;
  const std::string path = tree.Host("text.bib");
  const timespec hour_ago[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
  bool utf8 = false;
  WriteFile(path, "Grüße\n");
  utimensat(AT_FDCWD, path.c_str(), hour_ago, 0);
  EXPECT_EQ(ReadLines("D:\\TEXT.BIB", utf8), std::vector<std::string>{std::string("Grüße"_cp)});
  EXPECT_EQ(ReadLines("D:\\TEXT.BIB", utf8), std::vector<std::string>{std::string("Grüße"_cp)});
  EXPECT_TRUE(utf8);
  WriteFile(path,
            "Gr\x81\xE1"
            "e\r\n");  // code page 437, as many bytes
  utimensat(AT_FDCWD, path.c_str(), hour_ago, 0);
  EXPECT_EQ(ReadLines("D:\\TEXT.BIB", utf8), std::vector<std::string>{std::string("Grüße"_cp)});
  EXPECT_FALSE(utf8);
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

// A line longer than a line can be is cut before the character the cut would split, so that a
// copy of it is UTF-8 still and reads back as such, umlauts and all.
TEST(DosEncoding, ALineCutAtItsLengthEndsOnAWholeCharacter) {
  DosTestTree tree;
  const std::string kept(kDosMaxLineBytes - 1, 'x');
  WriteFile(tree.Host("lang.bib"), "Bär\n" + kept + "äyy\n");
  const int source = DosOpen("D:\\LANG.BIB", DosOpenMode::kInput);
  const int copy = DosOpen("D:\\KOPIE.BIB", DosOpenMode::kOutput);
  DosWriteLike(copy, source);
  std::string source_line;
  while (!DosEof(source)) {
    DosReadSourceLine(source, source_line);
    DosWriteSourceLine(copy, source_line);
    if (source_line.size() > 4) {
      EXPECT_EQ(DosUtf8ToCp437(source_line), kept) << "no ? for half a character";
    }
  }
  DosClose(source);
  DosClose(copy);
  EXPECT_EQ(ReadFile(tree.Host("KOPIE.BIB")), "Bär\n" + kept + "\n");
}

TEST(DosEncoding, FieldsOfAUtf8FileComeInCodePage437) {
  DosTestTree tree;
  WriteFile(tree.Host("felder.txt"), "\"Grüße, alle\",Bär\n");
  const int handle = DosOpen("D:\\FELDER.TXT", DosOpenMode::kInput);
  EXPECT_EQ(DosReadField(handle), "Grüße, alle"_cp);
  EXPECT_EQ(DosReadField(handle), "Bär"_cp);
  DosClose(handle);
}

// A copy takes its source's encoding, byte order mark and line end; a source line goes out as
// its bytes stand, a program text in the copy's encoding.
TEST(DosEncoding, ACopyIsWrittenInTheFormOfItsSource) {
  struct Case {
    const char* name;
    std::string source;  // its first line is "Bär" in the source's form
    std::string copy;    // the source's first line, then "Grüße ►"_cp written as program text
  } cases[] = {
      {"code page 437, CR LF", "B\x84r\r\nx\n",
       "B\x84r\r\nGr\x81\xE1"
       "e \x10\r\n"},
      {"code page 437, LF", "B\x84r\nx\r\n",
       "B\x84r\nGr\x81\xE1"
       "e \x10\n"},
      {"UTF-8, LF", "Bär\nx\n", "Bär\nGrüße ►\n"},
      {"UTF-8, CR LF", "Bär\r\nx\n", "Bär\r\nGrüße ►\r\n"},
      {"UTF-8 with a mark, CR LF",
       "\xEF\xBB\xBF"
       "Bär\r\n",
       "\xEF\xBB\xBF"
       "Bär\r\nGrüße ►\r\n"},
      {"one line without an end", "Bär", "Bär\r\nGrüße ►\r\n"},
  };
  DosTestTree tree;
  for (const Case& c : cases) {
    for (DosOpenMode mode : {DosOpenMode::kOutput, DosOpenMode::kAppend}) {
      WriteFile(tree.Host("quelle.bib"), c.source);
      WriteFile(tree.Host("neu.bib"), "");
      const int source = DosOpen("D:\\QUELLE.BIB", DosOpenMode::kInput);
      const int copy = DosOpen("D:\\NEU.BIB", mode);
      DosWriteLike(copy, source);
      std::string source_line;
      DosReadSourceLine(source, source_line);
      DosWriteSourceLine(copy, source_line);
      DosWriteLine(copy, "Grüße ►"_cp);
      DosClose(source);
      DosClose(copy);
      EXPECT_EQ(ReadFile(tree.Host("neu.bib")), c.copy) << c.name;
    }
  }
}

// The first line's end decides however long that line is: it may lie blocks into the file.
TEST(DosEncoding, AFirstLineLongerThanABlockStillGivesItsLineEnd) {
  DosTestTree tree;
  const std::string long_line(100000, 'x');
  for (const std::string mark : {"", "\xEF\xBB\xBF"}) {
    WriteFile(tree.Host("quelle.bib"), mark + long_line + "\nBär\n");
    const int source = DosOpen("D:\\QUELLE.BIB", DosOpenMode::kInput);
    const int copy = DosOpen("D:\\NEU.BIB", DosOpenMode::kOutput);
    DosWriteLike(copy, source);
    DosWriteLine(copy, "Haus");
    DosClose(source);
    DosClose(copy);
    EXPECT_EQ(ReadFile(tree.Host("NEU.BIB")), mark + "Haus\n") << mark.size();
  }
}

// The byte order mark goes only into an empty file: appending to a library that has text already
// adds lines, no second mark.
TEST(DosEncoding, AnAppendAfterTextAddsNoSecondMark) {
  DosTestTree tree;
  WriteFile(tree.Host("quelle.bib"), "\xEF\xBB\xBFHaus\r\n");
  WriteFile(tree.Host("neu.bib"),
            "\xEF\xBB\xBF"
            "alt\r\n");
  const int source = DosOpen("D:\\QUELLE.BIB", DosOpenMode::kInput);
  const int copy = DosOpen("D:\\NEU.BIB", DosOpenMode::kAppend);
  DosWriteLike(copy, source);
  DosWriteLine(copy, "neu");
  DosClose(source);
  DosClose(copy);
  EXPECT_EQ(ReadFile(tree.Host("neu.bib")),
            "\xEF\xBB\xBF"
            "alt\r\nneu\r\n");
}

// Without a source a file is written in code page 437 with CR LF.
TEST(DosEncoding, AnOutputOfItsOwnIsCodePage437WithCrLf) {
  DosTestTree tree;
  const int handle = DosOpen("D:\\ALT.BIB", DosOpenMode::kOutput);
  EXPECT_FALSE(DosIsUtf8(handle));
  DosWriteLine(handle, "Grüße"_cp);
  DosClose(handle);
  EXPECT_EQ(ReadFile(tree.Host("ALT.BIB")), std::string("Grüße"_cp) + "\r\n");
}

}  // namespace
