// MirrorLibrary: the refusal of a library with several question or answer lines in a record, the
// loop that asks for an unused name, and the mirrored copy in the library's own directory.
#include <string>

#include "library/internal/library_internal.h"
#include "ui/ui.h"

void MirrorLibrary(std::string_view full_path, std::string_view drive_letter,
                   std::string_view directory_path) {
  if (MultiLineFlag == 1) {
    ShowInfoLine("INFO: Mehrfachantworten/fragen gefunden -> Das geht nicht !", 1, 1);
    return;
  }
  std::string target = AskNewLibraryPath(drive_letter, directory_path);
  if (target.empty()) return;
  // Another save may take the name while this one writes: then the learner names another.
  while (!MirrorCopy(full_path, target)) {
    target = AskOtherLibraryPath(drive_letter, directory_path);
    if (target.empty()) return;
  }
  ShowInfoLine("INFO: Die Bibliothek wurde in den Quellpfad gespiegelt !", 1, 4, 14, 9);
}
