// The program control's program-wide values, gathered in one place. They live once a run: the
// control's tests run the program itself, so no test needs them put back.
#include "control/internal/control_internal.h"

namespace {

// Every value with its state at program start.
struct ControlValues {
  int ChosenRow = 0;
  bool EndLinesWritten = false;
};
ControlValues values;

}  // namespace

int& ChosenRow = values.ChosenRow;
bool& EndLinesWritten = values.EndLinesWritten;
