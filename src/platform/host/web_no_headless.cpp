// The page's stand-in for the script back end: a script comes only through the environment of a
// process, which the page has not, so the page is linked without that back end; the same program
// under node keeps it for the tests.
#include "platform/internal/backend.h"

bool OpenHeadlessBackend(const char* /*script_path*/) {
  return false;
}
