// NewLibraryNameDialog: the small window that asks for the name of a new library (the error
// library of a round, the mirrored library), up to eight letters and digits without extension.
#include "files/files.h"
#include "ui/ui.h"

namespace {

constexpr EntryDialog kNewLibraryNameDialog{
    7,
    {{{"Bitte einen neuen Bibliotheksnamen", 15},
      {"ohne die Extension .BIB eingeben !", 15},
      {"BIBLIOTHEK wird in den Quellpfad abgelegt.", 15}}},
    EditLineKind::kLibraryName,
    76,
    true,
};

}  // namespace

bool NewLibraryNameDialog(int x, int y, int w, int h, std::string& name) {
  return RunEntryDialog(x, y, w, h, kNewLibraryNameDialog, name);
}
