// The installation directory and AppendLogLine, the one writer of the run log LERNOX.LOG, which
// only ever grows. The file is opened for each line and closed again, so nothing stays open between
// lines.
#include "platform/platform.h"
#include "settings/settings.h"

void AppendLogLine(std::string_view line) {
  int handle = DosOpen(InstallDir + "LERNOX.LOG", DosOpenMode::kAppend);
  DosWriteLine(handle, line);
  DosClose(handle);
}
