// The program control's program-wide values, gathered in one place so that a test can put them
// back as at program start with one call.
#include "control/internal/control_internal.h"

namespace {

// Every value with its state at program start; a reset assigns a fresh one.
struct ControlValues {
  int ChosenRow = 0;
  bool EndLinesWritten = false;
};
ControlValues values;

}  // namespace

int& ChosenRow = values.ChosenRow;
bool& EndLinesWritten = values.EndLinesWritten;

void ResetControlValues() {
  values = ControlValues{};
}
