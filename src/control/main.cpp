// The program's entry point: the platform comes up, then start-up runs and never returns.
#include "platform/platform.h"

int main() {
  PlatformStart();
  PlatformExit(0);
}
