// The worksheet as a print-ready HTML document: the PDF's page, margins, head, items, key and
// footers in CSS, which the browser breaks into pages itself, keeping every item on one page.
#include <string>
#include <string_view>

#include "worksheet/worksheet.h"

namespace {

std::string Escaped(std::string_view text) {
  std::string html;
  for (char c : text) {
    switch (c) {
      case '&':
        html += "&amp;";
        break;
      case '<':
        html += "&lt;";
        break;
      case '>':
        html += "&gt;";
        break;
      case '"':
        html += "&quot;";
        break;
      case '\'':
        html += "&#39;";
        break;
      default:
        html += c;
    }
  }
  return html;
}

// A text of a CSS string: quotes and backslashes escaped, line breaks left out.
std::string CssString(std::string_view text) {
  std::string css = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') css += '\\';
    if (c != '\n' && c != '\r') css += c;
  }
  return css + "\"";
}

std::string Pt(double value) {
  return std::to_string(value) + "pt";
}

std::string Style(const Worksheet& sheet) {
  const std::string seed = SheetSeedText(sheet);
  return "@page { size: A4; margin: " + Pt(kSheetMargin_pt) + " " + Pt(kSheetMargin_pt) + " " +
         Pt(kSheetMargin_pt + kSheetFooterHeight_pt) + "; " +
         "@bottom-right { content: \"Seite \" counter(page) \" von \" counter(pages); font: " +
         Pt(kSheetFooterSize_pt) + " 'DejaVu Sans', sans-serif; } " +
         (seed.empty() ? ""
                       : "@bottom-left { content: " + CssString(seed) + "; font: " +
                             Pt(kSheetFooterSize_pt) + " 'DejaVu Sans', sans-serif; } ") +
         "}\n"
         "body { margin: 0; font: " +
         Pt(kSheetFontSize_pt) +
         " 'DejaVu Sans', sans-serif; color: #000; background: #fff; }\n"
         "h1 { font-size: " +
         Pt(kSheetTitleSize_pt) +
         "; margin: 0 0 8pt; overflow-wrap: anywhere; }\n"
         ".head { display: grid; grid-template-columns: 62% 38%; row-gap: 0; "
         "border-bottom: 1.2pt solid #000; padding-bottom: 10pt; margin-bottom: 14pt; }\n"
         ".field { height: 30pt; display: flex; align-items: flex-end; gap: 6pt; "
         "padding-right: 16pt; }\n"
         ".field span { flex: 1; border-bottom: 0.6pt solid #000; margin-bottom: 4pt; }\n"
         ".points { height: 30pt; display: flex; align-items: flex-end; justify-content: "
         "flex-end; font-weight: bold; padding-bottom: 6pt; box-sizing: border-box; }\n"
         ".item { display: grid; grid-template-columns: " +
         Pt(SheetNumberWidth_pt(sheet.items.size())) + " 1fr " + Pt(kSheetPointsWidth_pt) +
         "; column-gap: 0; " + "margin-bottom: " + Pt(kSheetItemGap_pt) +
         "; break-inside: avoid; }\n" +
         ".number { font-weight: bold; text-align: right; padding-right: 8pt; }\n"
         ".text { margin-right: " +
         Pt(kSheetPointsGap_pt) +
         "; min-width: 0; }\n"
         ".text p { margin: 0; white-space: pre-wrap; overflow-wrap: anywhere; min-height: 1.2em; "
         "}\n"
         ".rule { height: " +
         Pt(kSheetRuleHeight_pt - 5) +
         "; border-bottom: 0.6pt solid #000; margin-bottom: 5pt; }\n"
         ".box { align-self: end; height: " +
         Pt(kSheetRuleHeight_pt - 6) +
         "; margin-bottom: 3pt; border: 0.6pt solid #000; box-sizing: border-box; "
         "text-align: right; padding-right: 3pt; display: flex; align-items: flex-end; "
         "justify-content: flex-end; }\n"
         ".key { break-before: page; }\n";
}

void AppendItems(std::string& html, const std::vector<SheetItem>& items, bool key) {
  for (const SheetItem& item : items) {
    html += "<div class=\"item\"><div class=\"number\">" + std::to_string(item.number) +
            ".</div><div class=\"text\">";
    for (const SheetLine& line : item.lines)
      html += line.kind == SheetLineKind::kRule ? std::string("<div class=\"rule\"></div>")
                                                : "<p>" + Escaped(line.text) + "</p>";
    html += key ? "</div><div></div></div>\n" : "</div><div class=\"box\">/1</div></div>\n";
  }
}

}  // namespace

std::string WorksheetHtml(const Worksheet& sheet) {
  std::string html =
      "<!doctype html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
      Escaped(sheet.title) + "</title>\n<style>\n" + Style(sheet) +
      "</style>\n</head>\n<body>\n<section class=\"sheet\">\n<h1>" + Escaped(sheet.title) +
      "</h1>\n<div class=\"head\"><div class=\"field\">Name:<span></span></div>"
      "<div class=\"field\">Klasse:<span></span></div>"
      "<div class=\"field\">Datum:<span></span></div>"
      "<div class=\"points\">Punkte: &emsp;&emsp;&emsp; von " +
      std::to_string(sheet.items.size()) + "</div></div>\n";
  AppendItems(html, sheet.items, false);
  html += "</section>\n";
  if (!sheet.key.empty()) {
    html += "<section class=\"key\">\n<h1>Lösungen: " + Escaped(sheet.title) + "</h1>\n";
    AppendItems(html, sheet.key, true);
    html += "</section>\n";
  }
  return html + "</body>\n</html>\n";
}
