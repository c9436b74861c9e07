// The page's worksheet: a program of its own that the page loads when the learner first asks for a
// sheet, so that the program's own stays as small as it was. The page copies the library (and the
// history) into its files, and LxWorksheetHtml makes the print-ready HTML from the same model as
// `lernox blatt`, after the same validation.
#include <string>

#include "library/library.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "worksheet/worksheet.h"

namespace {

std::string g_result;  // what the last call returned, kept until the next

}  // namespace

// The sheet of the library at `path` (a path of the module's files) as HTML; "!" and a message
// in UTF-8 when there is none. With a history path, only the records it has answered wrong more
// often than right at `history_library`, the library's path as the page's program names it.
extern "C" const char* LxWorksheetHtml(const char* path, int shuffle, unsigned seed, int count,
                                       int reversed, int answer_key, int every_answer,
                                       const char* title, const char* history_path,
                                       const char* history_library) {
  const std::string dos_path = DosPathOfHost(path);
  DosArmErrorTrap();
  const LibraryFault fault = CheckAndLoadLibrary(dos_path);
  if (const int dos_error = DosDisarmErrorTrap(); dos_error != 0) {
    g_result = "!" + Cp437ToUtf8(DosErrorText(dos_error));
    return g_result.c_str();
  }
  if (!fault.message.empty()) {
    g_result = "!" + Cp437ToUtf8(fault.message);
    return g_result.c_str();
  }
  WorksheetChoices choices;
  choices.shuffle = shuffle != 0;
  choices.seed = seed;
  choices.count = count;
  choices.reversed = reversed != 0;
  choices.answer_key = answer_key != 0;
  choices.every_answer = every_answer != 0;
  choices.title = title;
  if (*history_path != '\0') {
    choices.only_listed = true;
    const std::string library = history_library;
    if (!RecordsMostlyWrong(
            DosPathOfHost(history_path), [&](const std::string& named) { return named == library; },
            choices.listed_records, choices.listed_questions)) {
      g_result = "!Noch kein Verlauf: erst lernen, dann die Fehler drucken";
      return g_result.c_str();
    }
  }
  Worksheet sheet;
  if (std::string error = BuildWorksheet(dos_path, choices, sheet); !error.empty()) {
    g_result = "!" + error;
    return g_result.c_str();
  }
  if (sheet.items.empty()) {
    g_result = "!Keine Fragen für das Blatt: der Verlauf nennt keine öfter falsch als richtig";
    return g_result.c_str();
  }
  g_result = WorksheetHtml(sheet);
  return g_result.c_str();
}
