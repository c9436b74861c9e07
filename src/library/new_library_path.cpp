// NewLibraryPath: where a library the program writes (a mirrored copy, the errors of a round)
// goes, next to the library it comes from.
#include <string>

#include "library/library.h"
#include "ui/basics.h"

std::string NewLibraryPath(std::string_view drive_letter, std::string_view directory_path,
                           std::string_view name) {
  std::string target = std::string(drive_letter) + ":" + std::string(directory_path);
  // The root's path is the lone backslash already; a second one would name no file.
  if (TrimBlanks(directory_path) != "\\") target += "\\";
  return target + std::string(name) + ".BIB";
}
