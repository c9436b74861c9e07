// ReadKvtml: vocabulary files of the KVTML format through pugixml. Version 2 lists its languages
// under <identifiers> and each entry's words as <translation id="..."><text>; version 1 holds an
// <e> per entry with the first language's word <o> and the other languages' words <t>. The cells of
// a row are the languages in the order the file lists them; a list of one language (a word list
// for guessing games) gives each entry's hint (<comment>) as the question and its word as the
// answer, and a word list without any hint each word as question and answer. pugixml reads no
// document type definitions and expands no entities of its own, so a file cannot make it fetch or
// grow anything.
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "lernox/lernox_tool.h"

namespace {

constexpr std::string_view kWithoutHints =
    "die Liste hat nur eine Sprache und keine Hinweise (<comment>): jedes Wort ist Frage und "
    "Antwort";

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// One language: the hints as questions; a list without any hint, its words on both sides.
void OneLanguage(InputTable& table, const std::vector<std::string>& hints) {
  bool any_hint = false;
  for (const std::string& hint : hints) any_hint = any_hint || !IsBlank(hint);
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    std::vector<std::string>& cells = table.rows[i].cells;
    cells.resize(1);
    cells.insert(cells.begin(), any_hint ? hints[i] : cells[0]);
  }
  if (!any_hint && !table.rows.empty()) table.notes.emplace_back(kWithoutHints);
}

void ReadVersion2(const pugi::xml_node& root, InputTable& table) {
  std::vector<std::string> language_ids;
  for (const pugi::xml_node& identifier : root.child("identifiers").children("identifier")) {
    language_ids.emplace_back(identifier.attribute("id").value());
    std::string locale = identifier.child("locale").text().get();
    table.column_locales.push_back(locale.empty() ? identifier.child("name").text().get() : locale);
  }
  std::vector<std::string> hints;
  int entry_number = 0;
  for (const pugi::xml_node& entry : root.child("entries").children("entry")) {
    InputRow row;
    row.line_number = ++entry_number;
    // Without a list of languages the translations' own ids 0, 1, ... are the columns.
    std::vector<std::string> ids = language_ids;
    if (ids.empty())
      for (const pugi::xml_node& translation : entry.children("translation"))
        if (std::string id = translation.attribute("id").value(); id.size() < 4) {
          const std::size_t at = static_cast<std::size_t>(std::stoi("0" + id));
          if (ids.size() <= at) ids.resize(at + 1);
          ids[at] = id;
        }
    for (const std::string& id : ids) {
      const pugi::xml_node translation =
          entry.find_child_by_attribute("translation", "id", id.c_str());
      row.cells.emplace_back(translation.child("text").text().get());
    }
    const std::string first_id = ids.empty() ? "0" : ids[0];
    hints.emplace_back(entry.find_child_by_attribute("translation", "id", first_id.c_str())
                           .child("comment")
                           .text()
                           .get());
    table.rows.push_back(std::move(row));
  }
  if (language_ids.size() == 1) OneLanguage(table, hints);
}

void ReadVersion1(const pugi::xml_node& root, InputTable& table) {
  int entry_number = 0;
  bool any_translation = false;
  for (const pugi::xml_node& entry : root.children("e")) {
    InputRow row;
    row.line_number = ++entry_number;
    row.cells.emplace_back(entry.child("o").text().get());
    for (const pugi::xml_node& translation : entry.children("t")) {
      row.cells.emplace_back(translation.text().get());
      any_translation = any_translation || !IsBlank(row.cells.back());
    }
    table.rows.push_back(std::move(row));
  }
  if (!any_translation) OneLanguage(table, std::vector<std::string>(table.rows.size()));
}

}  // namespace

std::string ReadKvtml(std::string_view utf8, InputTable& table) {
  pugi::xml_document document;
  const pugi::xml_parse_result parsed =
      document.load_buffer(utf8.data(), utf8.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed) {
    int line = 1;
    for (std::size_t i = 0; i < static_cast<std::size_t>(parsed.offset) && i < utf8.size(); ++i)
      line += utf8[i] == '\n';
    return "Zeile " + std::to_string(line) + ": kein gültiges XML (" + parsed.description() + ")";
  }
  const pugi::xml_node root = document.child("kvtml");
  if (!root) return "keine KVTML-Datei (das Element <kvtml> fehlt)";
  table.row_word = "Eintrag";
  table.skip_incomplete = true;
  table.default_columns = {1, 2};
  if (root.child("entries") || root.child("identifiers")) {
    table.title = root.child("information").child("title").text().get();
    ReadVersion2(root, table);
  } else {
    table.title = root.attribute("title").value();
    ReadVersion1(root, table);
  }
  return "";
}
