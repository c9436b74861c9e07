// ReadKvtml: vocabulary files of the KVTML format through pugixml. Version 2 lists its languages
// under <identifiers> and each entry's words as <translation id="..."><text>; version 1 holds an
// <e> per entry with the first language's word <o> and the other languages' words <t>. The cells of
// a row are the languages in the order the file lists them. pugixml reads no document type
// definitions and expands no entities of its own, so a file cannot make it fetch or grow anything.
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "lernox/lernox_tool.h"

namespace {

void ReadVersion2(const pugi::xml_node& root, InputTable& table) {
  std::vector<std::string> language_ids;
  for (const pugi::xml_node& identifier : root.child("identifiers").children("identifier"))
    language_ids.emplace_back(identifier.attribute("id").value());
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
    table.rows.push_back(std::move(row));
  }
}

void ReadVersion1(const pugi::xml_node& root, InputTable& table) {
  int entry_number = 0;
  for (const pugi::xml_node& entry : root.children("e")) {
    InputRow row;
    row.line_number = ++entry_number;
    row.cells.emplace_back(entry.child("o").text().get());
    for (const pugi::xml_node& translation : entry.children("t"))
      row.cells.emplace_back(translation.text().get());
    table.rows.push_back(std::move(row));
  }
}

}  // namespace

std::string ReadKvtml(std::string_view bytes, InputTable& table) {
  pugi::xml_document document;
  const pugi::xml_parse_result parsed =
      document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
  if (!parsed) {
    int line = 1;
    for (std::size_t i = 0; i < static_cast<std::size_t>(parsed.offset) && i < bytes.size(); ++i)
      line += bytes[i] == '\n';
    return "Zeile " + std::to_string(line) + ": kein gültiges XML (" + parsed.description() + ")";
  }
  const pugi::xml_node root = document.child("kvtml");
  if (!root) return "keine KVTML-Datei (das Element <kvtml> fehlt)";
  table.row_word = "Eintrag";
  table.rows_are_lines = false;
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
