// The information screens' program-wide values, gathered in one place so that a test can put them
// back as at program start with one call.
#include "info/internal/info_internal.h"

namespace {

// Every value with its state at program start; a reset assigns a fresh one.
struct InfoValues {
  TextMemory ViewerText;
};
InfoValues values;

}  // namespace

TextMemory& ViewerText = values.ViewerText;

void ResetInfoValues() {
  values = InfoValues{};
}
