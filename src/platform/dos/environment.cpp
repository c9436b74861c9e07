// The process environment as DOS handed it over: entries NAME=value read one after another in
// the order the process received them.
#include <string>

#include "platform/dos.h"

extern char** environ;

std::string DosEnvironmentEntry(int index) {
  if (index < 1 || environ == nullptr) return "";
  for (int i = 1; environ[i - 1] != nullptr; ++i)
    if (i == index) return environ[i - 1];
  return "";
}
