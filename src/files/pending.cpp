// Placeholder until the new-name dialog lands: it answers as if ABBRUCH was clicked.
#include "files/files.h"

void NewLibraryNameDialog(int, int, int, int, std::string&, int& cancelled) {
  cancelled = 1;
}
