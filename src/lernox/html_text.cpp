// The text a browser shows for an HTML field of a flash-card export, through libxml2's HTML
// parser, which knows every named entity and the ways real exports break the rules: line breaks
// and blocks become line breaks, runs of white space one blank, other tags nothing; pictures and
// sound references are dropped and counted.
#include <libxml/HTMLparser.h>

#include <cctype>
#include <string>
#include <string_view>

#include "lernox/lernox_tool.h"

namespace {

// A name is compared whole and in lower case, the form libxml2's HTML parser gives element names
// in.
bool IsBlockElement(std::string_view name) {
  for (std::string_view block :
       {"div", "p", "li", "ul", "ol", "tr", "table", "h1", "h2", "h3", "h4", "h5", "h6"})
    if (name == block) return true;
  return false;
}

// Ends the current line once: nested blocks share one break, so "<div><p>a</p></div><div>b</div>"
// becomes "a\nb\n", without an empty line between.
void EndLine(std::string& text) {
  if (!text.empty() && text.back() != '\n') text += '\n';
}

// Walks the siblings in a loop and the children by recursion. All levels append to the same text,
// so the check for a blank at its end also works across tags: "a <b> b</b>" becomes "a b".
void AppendShownText(const xmlNode* node, std::string& text, HtmlDropped& dropped) {
  for (; node != nullptr; node = node->next) {
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
      const std::string_view content = reinterpret_cast<const char*>(node->content);
      for (std::size_t i = 0; i < content.size(); ++i) {
        const char c = content[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
          if (!text.empty() && text.back() != ' ' && text.back() != '\n') text += ' ';
        } else if (content.substr(i).starts_with("\xC2\xA0")) {
          // This blank is added without looking at the one before, so two no-break spaces stay two
          // blanks. The character has two bytes in UTF-8, hence the extra step.
          text += ' ';  // a no-break space is typed as a blank
          ++i;
        } else {
          text += c;
        }
      }
    } else if (node->type == XML_ELEMENT_NODE) {
      const std::string_view name = reinterpret_cast<const char*>(node->name);
      if (name == "br") {
        // Unlike EndLine this adds a break each time, so two <br> in a row leave an empty line.
        text += '\n';
      } else if (name == "img") {
        ++dropped.images;
      } else if (name != "script" && name != "style") {
        // The children of script and style are not visited, since a browser does not show them.
        const bool block = IsBlockElement(name);
        if (block) EndLine(text);
        AppendShownText(node->children, text, dropped);
        if (block) EndLine(text);
      }
    }
  }
}

}  // namespace

// Looks for a known tag name after each "<", so "3 < 5" is no HTML, while "<DIV class=x>" gives
// "div" and is.
bool LooksLikeHtml(std::string_view cell) {
  for (std::size_t at = cell.find('<'); at != std::string_view::npos; at = cell.find('<', at + 1)) {
    std::string tag;
    for (std::size_t i = at + 1; i < cell.size() && tag.size() < 6; ++i) {
      const auto c = static_cast<unsigned char>(cell[i]);
      if (!std::isalpha(c) && c != '/') break;
      tag += static_cast<char>(std::tolower(c));
    }
    for (std::string_view known : {"br", "div", "p", "/div", "/p", "b", "/b", "i", "/i", "u", "/u",
                                   "span", "/span", "img", "font", "/font"})
      if (tag == known) return true;
  }
  return false;
}

// Cuts out each "[sound:...]" up to its "]" and counts it: "Hund [sound:h.mp3]" leaves "Hund ". A
// reference without "]" stays in the text.
std::string WithoutSoundReferences(std::string_view text, HtmlDropped& dropped) {
  std::string kept;
  std::size_t pos = 0;
  for (std::size_t at = text.find("[sound:"); at != std::string_view::npos;
       at = text.find("[sound:", pos)) {
    const std::size_t end = text.find(']', at);
    if (end == std::string_view::npos) break;
    kept.append(text.substr(pos, at - pos));
    pos = end + 1;
    ++dropped.sounds;
  }
  kept.append(text.substr(pos));
  return kept;
}

std::string HtmlFieldText(std::string_view html, HtmlDropped& dropped) {
  // Without a tag or an entity there is nothing to parse; the text comes back unchanged, its runs
  // of white space included.
  if (html.find_first_of("<&") == std::string_view::npos) return std::string(html);
  const htmlDocPtr document =
      htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
                     HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
  std::string text;
  if (document != nullptr) {
    AppendShownText(document->children, text, dropped);
    xmlFreeDoc(document);
  }
  return text;
}
