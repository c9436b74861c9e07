// SyntaxHelpScreen: the one page on how a question library is written, its line syntax and its
// limits, in the loaded font so that the umlauts come out; it waits for a key or a click.
#include <array>

#include "info/info.h"
#include "ui/ui.h"

namespace {

struct HelpLine {
  int y;
  int x;
  int colour;
  std::string_view text;
};

// Yellow headings, white prose, light green syntax lines and dark grey notes beside them.
constexpr std::array<HelpLine, 25> kHelpLines = {{
    {120, 9, 14, "Bibliothekserstellung/erweiterung"},
    {135, 9, 15, "LERNOX-PRO besitzt selber keine Möglichkeit zur BIB-Erstellung."_cp},
    {150, 9, 15, "Die Bibliotheken wurden nach einigen Versuchen mit einem Texteditor"},
    {165, 9, 15, "wirklich am besten und am schnellsten geschrieben."},
    {180, 9, 15, "Bei Ihrem Betriebssystem MS-DOS ist der Editor das Programm EDIT.COM."},
    {195, 9, 15, "Sie können jedoch auch eine beliebige DOS-Textverarbeitung benutzen."_cp},
    {210, 9, 15, "Zum Beispiel WORD, AMI-PRO, TEXT-MAKER, STAR-WRITER, ...."},
    {225, 9, 15, "Bitte sichern Sie aus einer Textverarbeitung in REINEM ASCII-TEXT !!!"},
    {245, 9, 14, "Bibliothekssyntax"},
    {260, 9, 10, "  Globale (Allgemeingültige) Frage mit maximal 69 Zeichen"_cp},
    {275, 9, 10, "  Zeile für eine Bibliotheksbeschreibung."_cp},
    {290, 9, 10, "  ("},
    {290, 200, 8, "<- als Beginn der Frage"},
    {305, 9, 10, "   Ihre Frage mit maximal 14 Zeilen zu je 78 Zeichen"},
    {320, 9, 10, "  #"},
    {320, 200, 8, "<- als Trenner zwischen Frage und Antwort"},
    {335, 9, 10, "   Ihre Antwort(en) mit maximal 254 Zeilen zu je 69 Zeichen"},
    {350, 9, 10, "  )"},
    {350, 200, 8, "<- als Ende der Antwort"},
    {365, 9, 10, "  u.s.w. wieder beginnend mit dem Zeichen ("},
    {385, 9, 14, "Bibliotheksbeschränkungen"_cp},
    {400, 9, 15, "Die globale Frage ist IMMER in der ersten Zeile !"},
    {415, 9, 15, "Maximal hat eine Bibliothek 32768 Zeilen."},
    {430, 9, 15, "Leerzeilen und Leerzeichen sind zulässig (Übersichtlicher...)"_cp},
    {455, 9, 8, "Weiter mit Maus-/Tastendruck..."},
}};

}  // namespace

void SyntaxHelpScreen() {
  MouseHide();
  DrawFrame(0, 60, 640, 479, 12, 1, 1);
  DrawFrame(5, 65, 630, 409, 0, 1, 0);
  DrawFrame(7, 67, 626, 405, 3, 1, 1);
  DrawFrame(14, 74, 610, 30, 7, 1, 1);
  // Black letters with a white shadow one pixel to the right and down.
  for (auto [x, y, colour] : {std::array{22, 77, 15}, std::array{21, 76, 0}})
    DrawText14TallProp("Der Aufbau der Bibliotheken", x, y, 25, 0, colour);
  for (const HelpLine& line : kHelpLines) {
    int x = line.x;
    int y = line.y;
    DrawFontText(line.text, x, y, 9, 0, line.colour);
  }
  MouseShow();
  WaitKeyOrClick();
}
