// The file selection's program-wide values, gathered in one place so that a test can put them
// back as at program start with one call.
#include "files/internal/files_internal.h"

namespace {

// Every value with its state at program start; a reset assigns a fresh one.
struct FilesValues {
  std::string FileFilter = "*.*";
};
FilesValues values;

}  // namespace

std::string& FileFilter = values.FileFilter;

void ResetFilesValues() {
  values = FilesValues{};
}
