// NewLibraryPath: where a library the program writes (a mirrored copy, the errors of a round)
// goes, next to the library it comes from; AskNewLibraryPath: the name asked until it is free,
// and again for a save that found it taken at its end.
#include <string>

#include "files/files.h"
#include "library/internal/library_internal.h"
#include "ui/ui.h"

std::string NewLibraryPath(std::string_view drive_letter, std::string_view directory_path,
                           std::string_view name) {
  std::string target = std::string(drive_letter) + ":" + std::string(directory_path);
  // The root's path is the lone backslash already; a second one would name no file.
  if (TrimBlanks(directory_path) != "\\") target += "\\";
  return target + std::string(name) + ".BIB";
}

namespace {

constexpr std::string_view kNameTaken = "ERROR: Bibliothek gibt es bereits oder keine Eingabe !";

}  // namespace

std::string AskNewLibraryPath(std::string_view drive_letter, std::string_view directory_path) {
  std::string name;
  for (;;) {
    if (!NewLibraryNameDialog(50, 220, 460, 110, name)) return "";
    std::string path = NewLibraryPath(drive_letter, directory_path, name);
    // A directory of the name is as much in the way as a file.
    if (!name.empty() && !NameTaken(path)) return path;
    ShowErrorLine(kNameTaken);
    name.clear();
  }
}

std::string AskOtherLibraryPath(std::string_view drive_letter, std::string_view directory_path) {
  ShowErrorLine(kNameTaken);
  return AskNewLibraryPath(drive_letter, directory_path);
}
