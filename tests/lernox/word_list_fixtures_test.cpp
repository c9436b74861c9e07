// The word lists teachers and pupils have, kept in tests/lernox/fixtures: each imports with every
// one of its entries (counted here by hand), passes the program's check, and comes back byte for
// byte through export and import in every export format. Every KVTML file Debian ships
// (kdeedu-kvtml-data) imports and passes the check with the count of its usable entries.
#include <gtest/gtest.h>

#include <filesystem>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "lernox/tool_run.h"
#include "platform/cp437.h"

namespace {

namespace fs = std::filesystem;

const std::string kFixtures = LX_SOURCE_DIR "/tests/lernox/fixtures/";

struct Fixture {
  std::string file;
  std::vector<std::string> options;
  int records;
  std::string summary;  // the output line's note of what was found
  // Lines of the library that show what the list holds, as the file has them.
  std::vector<std::string> lines;
};

std::vector<Fixture> Fixtures() {
  return {
      {"tabelle-semikolon.csv",
       {},
       8,
       " (Trennzeichen ;, Windows-1252)",
       {"Baum; der", "Äpfel", "apples", "Straße", "size", "height", "„Zitat“", "price in €"}},
      {"komma-umbrueche.csv",
       {},
       4,
       " (Trennzeichen ,)",
       {"Wie heißt", "der Hund?", "Zwei Zeilen,", "key, \"the\"", "Drei", "Zeilen", "hier"}},
      {"kopfzeilen.txt", {}, 3, "", {"#Tipp: Baum", "tree", "house", "home", "#3 Zahl"}},
      {"karten-html.txt",
       {},
       5,
       "",
       {"das Haus", "(Gebäude)", "home", "Käse", "& Brot", "cheese & bread", "Hund", "dog",
        "Übung <1>", "exercise <1>", "Satz", "zwei", "ja"}},
      {"utf16.txt", {}, 3, " (Trennzeichen Tab, UTF-16)", {"Käse", "Übung", "Straße"}},
      {"ein-sprache.kvtml",
       {},
       3,
       "",
       {"Groß, braun und schläft im Winter", "Bär", "Miaut & schnurrt", "Katze"}},
      {"drei-sprachen.kvtml", {"--columns", "fr,de,en"}, 4, "", {"vert", "grün", "green"}},
      {"zerlegt.csv", {}, 4, " (Trennzeichen ,)", {"Käse", "Übung", "Mäuse", "Grün"}},
      // Code page 437 has ♪, ◙ and → only at CR, LF and Ctrl-Z: written as ♫, ◘ and "->".
      {"symbole.csv",
       {"--encoding", "cp437"},
       3,
       " (Trennzeichen ,)",
       {"Lied \x0E", "song\x0E", "Kreis \x08", "->"}},
  };
}

std::vector<std::string> LinesOf(const std::string& library) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = library.find('\n'); end != std::string::npos;
       end = library.find('\n', start)) {
    std::string line = library.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

TEST(WordListFixtures, EachImportsWhollyPassesTheCheckAndComesBack) {
  TempDir dir;
  for (const Fixture& fixture : Fixtures()) {
    SCOPED_TRACE(fixture.file);
    std::vector<std::string> words = {"import"};
    words.insert(words.end(), fixture.options.begin(), fixture.options.end());
    words.insert(words.end(), {"--title", "Liste", kFixtures + fixture.file, "A.BIB"});
    const ToolRun run = RunTool(words, dir.path);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string count = std::to_string(fixture.records) + " Fragen";
    EXPECT_EQ(run.out, "A.BIB: OK, " + count + fixture.summary + "\n");
    EXPECT_EQ(RunTool({"check", "A.BIB"}, dir.path).out, "A.BIB: OK, " + count + "\n");
    const std::string library = ReadFile(dir.File("A.BIB"));
    const std::vector<std::string> lines = LinesOf(library);
    for (const std::string& line : fixture.lines)
      EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;

    for (const char* format : {"tsv", "csv", "kvtml"}) {
      SCOPED_TRACE(format);
      const std::string exported = std::string("liste.") + format;
      ASSERT_EQ(RunTool({"export", "--to", format, "A.BIB", exported}, dir.path).status, 0);
      std::vector<std::string> again = {"import"};
      if (fixture.options.size() == 2 && fixture.options[0] == "--encoding")
        again.insert(again.end(), fixture.options.begin(), fixture.options.end());
      again.insert(again.end(), {"--title", "Liste", exported, "B.BIB"});
      const ToolRun second = RunTool(again, dir.path);
      ASSERT_EQ(second.status, 0) << second.err;
      EXPECT_EQ(ReadFile(dir.File("B.BIB")), library);
    }
  }
}

// The entries of a KVTML file that can become records, counted with pugixml here: those with a
// word in the first two languages, or in a list of one language those with a word and a hint, or
// every word when no entry has a hint.
int UsableEntries(const std::string& path) {
  pugi::xml_document document;
  const std::string bytes = ReadFile(path);
  // One file of the package holds a Latin-1 byte, although it says it is UTF-8.
  const pugi::xml_encoding encoding =
      IsWellFormedUtf8(bytes) ? pugi::encoding_utf8 : pugi::encoding_latin1;
  if (!document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, encoding)) return -1;
  const pugi::xml_node root = document.child("kvtml");
  auto blank = [](const char* text) {
    return std::string(text).find_first_not_of(" \t\r\n") == std::string::npos;
  };
  int with_hint = 0, words = 0, pairs = 0;
  const int languages =
      static_cast<int>(root.child("identifiers").select_nodes("identifier").size());
  for (const pugi::xml_node& entry : root.child("entries").children("entry")) {
    const pugi::xml_node first = entry.find_child_by_attribute("translation", "id", "0");
    const pugi::xml_node second = entry.find_child_by_attribute("translation", "id", "1");
    const bool word = !blank(first.child("text").text().get());
    words += word;
    with_hint += word && !blank(first.child("comment").text().get());
    pairs += word && !blank(second.child("text").text().get());
  }
  for (const pugi::xml_node& entry : root.children("e")) {
    words += !blank(entry.child("o").text().get());
    pairs += !blank(entry.child("o").text().get()) && !blank(entry.child("t").text().get());
  }
  if (root.child("entries") && languages == 1) return with_hint > 0 ? with_hint : words;
  return pairs > 0 ? pairs : words;
}

TEST(WordListFixtures, EveryKvtmlFileOfDebianImports) {
  const fs::path shipped = "/usr/share/apps/kvtml";
  if (!fs::is_directory(shipped)) GTEST_SKIP() << "kdeedu-kvtml-data is not installed";
  TempDir dir;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(shipped)) {
    if (entry.path().extension() != ".kvtml") continue;
    ++files;
    const std::string path = entry.path();
    SCOPED_TRACE(path);
    const ToolRun run = RunTool({"import", path, "K.BIB"}, dir.path);
    ASSERT_EQ(run.status, 0) << run.err;
    const int records = UsableEntries(path);
    const std::string count = std::to_string(records) + (records == 1 ? " Frage" : " Fragen");
    const std::string found = IsWellFormedUtf8(ReadFile(path)) ? "" : " (Windows-1252)";
    EXPECT_EQ(run.out, "K.BIB: OK, " + count + found + "\n");
    EXPECT_EQ(RunTool({"check", "K.BIB"}, dir.path).out, "K.BIB: OK, " + count + "\n");
  }
  EXPECT_GT(files, 300);
}

}  // namespace
