// Libraries in UTF-8 beside code page 437: the same library in both encodings (and in UTF-8 with a
// byte order mark) validates alike, gives the same record index, global question and record lines
// and judges a typed answer alike; the mirrored copy of a UTF-8 library is UTF-8 with LF.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "learning/internal/learning_internal.h"
#include "library/library_fixture.h"
#include "platform/cp437.h"

namespace {

using LibraryEncoding = LibraryTest;

// The one library: umlauts, ß, and the euro sign, which code page 437 lacks: it reads as "EUR".
const std::vector<std::string> kUtf8Lines = {"Wörter für Übungen, 5 €",
                                             "(",
                                             "Häuser",
                                             "#",
                                             "houses",
                                             ")",
                                             "(",
                                             "Straße",
                                             "#",
                                             "street",
                                             "Bär",
                                             ")"};

std::string Utf8Lf() {
  std::string text;
  for (const std::string& line : kUtf8Lines) text += line + "\n";
  return text;
}

std::string Cp437CrLf() {
  std::vector<std::string> lines;
  for (const std::string& line : kUtf8Lines) lines.push_back(Utf8ToCp437(line));
  lines[0] = "Wörter für Übungen, 5 EUR"_cp;  // as the UTF-8 file reads
  return CrLfLines(lines);
}

struct Loaded {
  int status = 0, count = 0;
  std::string global_question;
  std::vector<std::string> index, second_record;
};

Loaded Load(const std::string& path) {
  ValidateLibrary(path);
  Loaded loaded{LibraryStatus, RecordCount, GlobalQuestion, RecordIndex, {}};
  ReadRecord(path, RecordStartLine(RecordIndex[2]), RecordEndLine(RecordIndex[2]), RecordBuffer,
             RecordSourceBuffer);
  loaded.second_record.assign(RecordBuffer.begin() + 1, RecordBuffer.begin() + 7);
  return loaded;
}

TEST_F(LibraryEncoding, BothEncodingsLoadAlike) {
  const Loaded cp437 = Load(WriteLibrary(Cp437CrLf()));
  ASSERT_EQ(cp437.status, kLibraryValid);
  EXPECT_EQ(cp437.count, 2);
  EXPECT_EQ(cp437.global_question, "Wörter für Übungen, 5 EUR"_cp) << "the euro sign as EUR";
  EXPECT_EQ(cp437.second_record, (std::vector<std::string>{"(", "Straße"_cp.data(), "#", "street",
                                                           "Bär"_cp.data(), ")"}));
  for (const std::string& utf8 : {Utf8Lf(), "\xEF\xBB\xBF" + Utf8Lf()}) {
    const Loaded loaded = Load(WriteLibrary(utf8));
    EXPECT_EQ(loaded.status, cp437.status);
    EXPECT_EQ(loaded.count, cp437.count);
    EXPECT_EQ(loaded.global_question, cp437.global_question) << "no byte order mark in it";
    EXPECT_EQ(loaded.index, cp437.index);
    EXPECT_EQ(loaded.second_record, cp437.second_record);
  }
}

TEST_F(LibraryEncoding, ATypedUmlautIsRightAgainstAUtf8Answer) {
  const std::string path = WriteLibrary(Utf8Lf());
  ValidateLibrary(path);
  ReadRecord(path, RecordStartLine(RecordIndex[2]), RecordEndLine(RecordIndex[2]), RecordBuffer,
             RecordSourceBuffer);
  int separator_slot = 0, end_slot = 0;
  FindRecordMarkers(RecordBuffer, separator_slot, end_slot);
  EXPECT_EQ(
      CheckAnswer("Bär"_cp, RecordBuffer, RecordSourceBuffer, separator_slot, end_slot, "EIN"), 1);
  EXPECT_EQ(CheckAnswer("Bar", RecordBuffer, RecordSourceBuffer, separator_slot, end_slot, "EIN"),
            0);
}

// A line's kind is that of its code page 437 form: UTF-8 characters that become a marker or a
// blank there (full-width brackets, wide spaces) or nothing (a combining accent) make marker lines,
// and a marker beside a character that becomes a letter makes text.
TEST_F(LibraryEncoding, ALinesKindIsThatOfItsCodePage437Form) {
  const struct {
    std::string line;
    LineKind kind;
  } cases[] = {
      {"\uFF08", LineKind::kStart},  {"\u2003#\u3000", LineKind::kSeparator},
      {")\u0301", LineKind::kEnd},   {" ( ", LineKind::kStart},
      {"(ä", LineKind::kText},       {"(\u2003)", LineKind::kText},
      {"# \uFF03", LineKind::kText}, {"\u0301", LineKind::kText},
      {"Bär", LineKind::kText},
  };
  std::string file = "Wörter\n";
  for (const auto& c : cases) file += c.line + "\n";
  LibraryReader reader = OpenLibraryReader(WriteLibrary(file));
  ASSERT_TRUE(NextLibraryLine(reader));
  for (const auto& c : cases) {
    ASSERT_TRUE(NextLibraryLine(reader));
    EXPECT_EQ(reader.kind, c.kind) << c.line;
    EXPECT_EQ(reader.source, c.line);
  }
  EXPECT_FALSE(NextLibraryLine(reader));
  CloseLibraryReader(reader);
}

// The mirror keeps its library's own bytes, byte order mark and line ends.
TEST_F(LibraryEncoding, TheMirrorKeepsTheTextFormOfItsLibrary) {
  for (const LibraryTextForm& c : LibraryTextForms()) {
    WriteLibrary(c.File({c.global, "(", " " + c.question, "#", c.answer + " ", ")"}));
    std::filesystem::remove(dir.File("GESP.BIB"));
    EXPECT_TRUE(MirrorCopy(DosPath("LIB.BIB"), DosPath("GESP.BIB")));
    EXPECT_EQ(ReadFile(dir.File("GESP.BIB")),
              c.File({c.global, "(", c.answer, "#", c.question, ")"}))
        << c.name;
    ValidateLibrary(DosPath("GESP.BIB"));
    EXPECT_EQ(LibraryStatus, kLibraryValid);
  }
}

}  // namespace
