// The worksheet drawn as an A4 PDF with cairo's PDF surface, its texts laid out by pango in DejaVu
// Sans, which the PDF embeds: the head with the title, "Name:", "Klasse:", "Datum:" and the
// points, the numbered items with their rules and points boxes, the key on pages of its own, and
// every page's footer.
#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "lernox/lernox_tool.h"
#include "worksheet/worksheet.h"

namespace {

constexpr const char* kFontFamily = "DejaVu Sans";
constexpr double kFullWidth_pt = kSheetPageWidth_pt - 2 * kSheetMargin_pt;
constexpr double kBodyBottom_pt = kSheetPageHeight_pt - kSheetMargin_pt - kSheetFooterHeight_pt;
constexpr double kHeadRow_pt = 30;  // one row of the head's lines to write on
constexpr double kLineWidth_pt = 0.6;

struct LayoutDeleter {
  void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
using Layout = std::unique_ptr<PangoLayout, LayoutDeleter>;

// Texts laid out in points: a pango context at 72 dots an inch, without hinting, so that the
// layout is the same on every machine with the font.
struct Typesetter {
  PangoFontMap* font_map = nullptr;
  PangoContext* context = nullptr;
  PangoFontDescription* regular = nullptr;
  PangoFontDescription* bold = nullptr;
  PangoFontDescription* title = nullptr;
  PangoFontDescription* small = nullptr;

  Typesetter() {
    // A font map of the sheet's own rather than pango's default, so that the fonts it found go
    // when it goes.
    font_map = pango_cairo_font_map_new();
    context = pango_font_map_create_context(font_map);
    pango_cairo_context_set_resolution(context, 72);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    regular = Font(PANGO_WEIGHT_NORMAL, kSheetFontSize_pt);
    bold = Font(PANGO_WEIGHT_BOLD, kSheetFontSize_pt);
    title = Font(PANGO_WEIGHT_BOLD, kSheetTitleSize_pt);
    small = Font(PANGO_WEIGHT_NORMAL, kSheetFooterSize_pt);
  }
  ~Typesetter() {
    for (PangoFontDescription* font : {regular, bold, title, small})
      pango_font_description_free(font);
    g_object_unref(context);
    g_object_unref(font_map);
  }
  Typesetter(const Typesetter&) = delete;
  Typesetter& operator=(const Typesetter&) = delete;

  static PangoFontDescription* Font(PangoWeight weight, double size_pt) {
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, kFontFamily);
    pango_font_description_set_weight(font, weight);
    pango_font_description_set_absolute_size(font, size_pt * PANGO_SCALE);
    return font;
  }

  // A text wrapped to width_pt (0: not wrapped), aligned as asked.
  Layout Lay(const std::string& text, const PangoFontDescription* font, double width_pt,
             PangoAlignment alignment = PANGO_ALIGN_LEFT) const {
    Layout layout(pango_layout_new(context));
    pango_layout_set_font_description(layout.get(), font);
    if (width_pt > 0) {
      pango_layout_set_width(layout.get(), static_cast<int>(width_pt * PANGO_SCALE));
      pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    }
    pango_layout_set_alignment(layout.get(), alignment);
    pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
    return layout;
  }
};

double HeightOf(PangoLayout* layout) {
  int width = 0, height = 0;
  pango_layout_get_size(layout, &width, &height);
  return static_cast<double>(height) / PANGO_SCALE;
}

double WidthOf(PangoLayout* layout) {
  int width = 0, height = 0;
  pango_layout_get_size(layout, &width, &height);
  return static_cast<double>(width) / PANGO_SCALE;
}

void Show(cairo_t* cr, PangoLayout* layout, double x_pt, double y_pt) {
  cairo_move_to(cr, x_pt, y_pt);
  pango_cairo_show_layout(cr, layout);
}

void Rule(cairo_t* cr, double x1_pt, double x2_pt, double y_pt) {
  cairo_move_to(cr, x1_pt, y_pt);
  cairo_line_to(cr, x2_pt, y_pt);
  cairo_stroke(cr);
}

// Where the items' texts stand: right of the numbers, left of the points boxes.
struct TextColumn {
  double number_width_pt, left_pt, width_pt;
};
TextColumn TextColumnOf(const Worksheet& sheet) {
  const double number_width = SheetNumberWidth_pt(sheet.items.size());
  return {number_width, kSheetMargin_pt + number_width,
          kFullWidth_pt - number_width - kSheetPointsGap_pt - kSheetPointsWidth_pt};
}

// The lines of a list of items, laid out, with their heights.
struct LaidItems {
  std::vector<std::vector<Layout>> texts;  // per item and line; null for a rule
  std::vector<std::vector<double>> heights;
};

LaidItems LayItems(const Typesetter& type, const std::vector<SheetItem>& items, double width_pt) {
  LaidItems laid;
  for (const SheetItem& item : items) {
    std::vector<Layout>& texts = laid.texts.emplace_back();
    std::vector<double>& heights = laid.heights.emplace_back();
    for (const SheetLine& line : item.lines) {
      if (line.kind == SheetLineKind::kRule) {
        texts.emplace_back();
        heights.push_back(kSheetRuleHeight_pt);
      } else {
        texts.push_back(type.Lay(line.text, type.regular, width_pt));
        heights.push_back(HeightOf(texts.back().get()));
      }
    }
  }
  return laid;
}

// The head of the sheet's first page; returns its height. Drawn only when cr is set.
double DrawSheetHead(cairo_t* cr, const Typesetter& type, const Worksheet& sheet) {
  Layout title = type.Lay(sheet.title, type.title, kFullWidth_pt);
  double y = kSheetMargin_pt + HeightOf(title.get()) + 8;
  const double row1 = y + kHeadRow_pt, row2 = row1 + kHeadRow_pt;
  if (cr != nullptr) {
    Show(cr, title.get(), kSheetMargin_pt, kSheetMargin_pt);
    const double left = kSheetMargin_pt, right = kSheetPageWidth_pt - kSheetMargin_pt;
    const double middle = left + kFullWidth_pt * 0.62;
    struct Field {
      const char* label;
      double x, row, rule_end;
    };
    for (const Field& field :
         {Field{"Name:", left, row1, middle - 16}, Field{"Klasse:", middle, row1, right},
          Field{"Datum:", left, row2, left + kFullWidth_pt * 0.4}}) {
      Layout label = type.Lay(field.label, type.regular, 0);
      Show(cr, label.get(), field.x, field.row - 6 - HeightOf(label.get()));
      Rule(cr, field.x + WidthOf(label.get()) + 6, field.rule_end, field.row - 4);
    }
    const std::string points = "Punkte:          von " + std::to_string(sheet.items.size());
    Layout total = type.Lay(points, type.bold, kFullWidth_pt * 0.5, PANGO_ALIGN_RIGHT);
    Show(cr, total.get(), right - kFullWidth_pt * 0.5, row2 - 6 - HeightOf(total.get()));
    cairo_set_line_width(cr, 1.2);
    Rule(cr, left, right, row2 + 10);
    cairo_set_line_width(cr, kLineWidth_pt);
  }
  return row2 + 24 - kSheetMargin_pt;
}

// The head of the key's first page; returns its height.
double DrawKeyHead(cairo_t* cr, const Typesetter& type, const Worksheet& sheet) {
  Layout title = type.Lay("Lösungen: " + sheet.title, type.title, kFullWidth_pt);
  if (cr != nullptr) Show(cr, title.get(), kSheetMargin_pt, kSheetMargin_pt);
  return HeightOf(title.get()) + 16;
}

void DrawFooter(cairo_t* cr, const Typesetter& type, const std::string& page_text,
                const std::string& seed_text) {
  const double y = kSheetPageHeight_pt - kSheetMargin_pt - kSheetFooterSize_pt * 1.3;
  Layout page = type.Lay(page_text, type.small, kFullWidth_pt, PANGO_ALIGN_RIGHT);
  Show(cr, page.get(), kSheetMargin_pt, y);
  if (!seed_text.empty()) {
    Layout seed = type.Lay(seed_text, type.small, 0);
    Show(cr, seed.get(), kSheetMargin_pt, y);
  }
}

// Draws items onto pages from the first one's body top; the key's items have no rules or boxes.
void DrawItems(cairo_t* cr, const Typesetter& type, const Worksheet& sheet,
               const std::vector<SheetItem>& items, bool key) {
  const TextColumn column = TextColumnOf(sheet);
  const LaidItems laid = LayItems(type, items, column.width_pt);
  const double head = key ? DrawKeyHead(nullptr, type, sheet) : DrawSheetHead(nullptr, type, sheet);
  const double body = kBodyBottom_pt - kSheetMargin_pt;
  const std::vector<SheetPage> pages = PaginateSheet(laid.heights, body - head, body);
  for (std::size_t page = 0; page < pages.size(); ++page) {
    cairo_set_line_width(cr, kLineWidth_pt);
    cairo_set_source_rgb(cr, 0, 0, 0);
    double y = kSheetMargin_pt;
    if (page == 0) y += key ? DrawKeyHead(cr, type, sheet) : DrawSheetHead(cr, type, sheet);
    for (const SheetSpan& span : pages[page]) {
      const SheetItem& item = items[static_cast<std::size_t>(span.item)];
      if (span.first_line == 0) {
        // Right-aligned by hand: a layout of the column's width would wrap a wide number.
        Layout number = type.Lay(std::to_string(item.number) + ".", type.bold, 0);
        Show(cr, number.get(), column.left_pt - 8 - WidthOf(number.get()), y);
      }
      for (int line = span.first_line; line < span.end_line; ++line) {
        const double height = laid.heights[static_cast<std::size_t>(span.item)][line];
        PangoLayout* text = laid.texts[static_cast<std::size_t>(span.item)][line].get();
        if (text != nullptr) {
          Show(cr, text, column.left_pt, y);
        } else {
          Rule(cr, column.left_pt, column.left_pt + column.width_pt, y + height - 5);
          if (line + 1 == static_cast<int>(item.lines.size())) {
            const double box_x = kSheetPageWidth_pt - kSheetMargin_pt - kSheetPointsWidth_pt;
            cairo_rectangle(cr, box_x, y + 3, kSheetPointsWidth_pt, height - 6);
            cairo_stroke(cr);
            Layout points =
                type.Lay("/1", type.regular, kSheetPointsWidth_pt - 6, PANGO_ALIGN_RIGHT);
            Show(cr, points.get(), box_x, y + height - 5 - HeightOf(points.get()));
          }
        }
        y += height;
      }
      if (span.end_line == static_cast<int>(item.lines.size())) y += kSheetItemGap_pt;
    }
    DrawFooter(cr, type,
               SheetPageText(key, static_cast<int>(page) + 1, static_cast<int>(pages.size())),
               SheetSeedText(sheet));
    cairo_show_page(cr);
  }
}

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::string WorksheetPdf(const Worksheet& sheet, std::time_t created) {
  std::string bytes;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
      AppendBytes, &bytes, kSheetPageWidth_pt, kSheetPageHeight_pt);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, sheet.title.c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "LERNOX-PRO lernox blatt");
  char date[32] = "";
  std::tm utc{};
  gmtime_r(&created, &utc);
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%SZ", &utc);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, date);
  cairo_t* cr = cairo_create(surface);
  {
    const Typesetter type;
    DrawItems(cr, type, sheet, sheet.items, false);
    if (!sheet.key.empty()) DrawItems(cr, type, sheet, sheet.key, true);
  }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const bool failed = cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  if (failed) bytes.clear();
  return bytes;
}
