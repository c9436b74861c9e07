// The syntax help page: its lines in their places and colours through the loaded font (umlauts
// included), its title, and the main menu drawn as it was after the page closes.
#include "info/info.h"
#include "info/info_fixture.h"
#include "platform/cp437.h"
#include "support/dialog_script.h"

namespace {

// One expected piece of text: the pixel position where reading starts, the colour it must be drawn
// in, and its bytes in code page 437.
struct ShownLine {
  int x, y, colour;
  std::string_view text;
};

class SyntaxHelp : public InfoScreenTest {};

TEST_F(SyntaxHelp, LinesStandInTheirPlacesAndColours) {
  // The steps are queued before the page opens, because the call below returns only once the page
  // has ended. Screen and picture are both taken at 100 ms, the key follows at 110 ms.
  Snap("page", 100);
  SnapPicture("syntax_help.png", 0);
  Key(' ', 0, 10);
  SyntaxHelpScreen();
  const Pgm& page = Screen("page");
  // The headings, each kind of line, the notes beside the syntax characters, every umlaut.
  const ShownLine lines[] = {
      {9, 120, 14, "Bibliothekserstellung/erweiterung"},
      {9, 135, 15, "LERNOX-PRO besitzt selber keine Möglichkeit zur BIB-Erstellung."_cp},
      {9, 195, 15, "Sie können jedoch auch eine beliebige DOS-Textverarbeitung benutzen."_cp},
      {9, 245, 14, "Bibliothekssyntax"},
      {9, 260, 10, "  Globale (Allgemeingültige) Frage mit maximal 69 Zeichen"_cp},
      {9, 275, 10, "  Zeile für eine Bibliotheksbeschreibung."_cp},
      {9, 290, 10, "  ("},
      {200, 290, 8, "<- als Beginn der Frage"},
      {9, 320, 10, "  #"},
      {200, 320, 8, "<- als Trenner zwischen Frage und Antwort"},
      {9, 335, 10, "   Ihre Antwort(en) mit maximal 254 Zeilen zu je 69 Zeichen"},
      {200, 350, 8, "<- als Ende der Antwort"},
      {9, 385, 14, "Bibliotheksbeschränkungen"_cp},
      {9, 415, 15, "Maximal hat eine Bibliothek 32768 Zeilen."},
      {9, 430, 15, "Leerzeilen und Leerzeichen sind zulässig (Übersichtlicher...)"_cp},
      {9, 455, 8, "Weiter mit Maus-/Tastendruck..."},
  };
  // The length in bytes is also the number of 9-pixel cells read, which holds because an umlaut is
  // one byte in code page 437. "  (" reads just 3 cells, x 9 to 35, so the note at x 200 on the
  // same row stays out of it.
  for (const ShownLine& line : lines)
    EXPECT_EQ(
        ReadFontText(page, line.x, line.y, 9, static_cast<int>(line.text.size()), line.colour),
        line.text);
  EXPECT_EQ(page.At(3, 300), 12) << "page";
  EXPECT_EQ(page.At(6, 300), 0) << "gap";
  EXPECT_EQ(page.At(300, 470), 3) << "panel";
  EXPECT_EQ(page.At(16, 100), 7) << "title plate";
  int title_black = 0, title_white = 0;
  for (int y = 76; y < 104; ++y)
    for (int x = 21; x < 620; ++x) {
      title_black += page.At(x, y) == 0;
      // White counts only where the pixel one left and one up is black, so white elsewhere on the
      // plate adds nothing.
      title_white += page.At(x, y) == 15 && page.At(x - 1, y - 1) == 0;
    }
  EXPECT_GT(title_black, 500) << "the title's letters";
  EXPECT_GT(title_white, 100) << "their shadow one pixel right and down";
}

TEST(SyntaxHelpInTheMenu, AKeyClosesItAndTheMenuIsAsBefore) {
  dialog_script::DialogRun run;
  const std::string script = run.Shot("menu.pgm") + "click 250 247\n" + run.Shot("page.pgm") +
                             "key x\n" + run.Shot("after.pgm");
  EXPECT_EQ(run.Start(script).exit_status, 3);
  const Pgm page = run.Screen("page.pgm");
  // Proves that the click opened the page; otherwise the comparison below would also pass if
  // nothing had happened.
  EXPECT_EQ(ReadFontText(page, 9, 245, 9, 17, 14), "Bibliothekssyntax");
  EXPECT_EQ(run.Screen("after.pgm").pixels, run.Screen("menu.pgm").pixels);
}

}  // namespace
