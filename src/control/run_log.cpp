// AppendLogLine: the one writer of the run log LERNOX.LOG, which only ever grows.
// The file is opened for each line and closed again, so nothing stays open between lines.
#include "control/control.h"
#include "platform/platform.h"

void AppendLogLine(std::string_view line) {
  int handle = DosOpen(InstallDir + "LERNOX.LOG", DosOpenMode::kAppend);
  DosWriteLine(handle, line);
  DosClose(handle);
}
