// The program's entry point: the platform comes up, then start-up runs and never returns.
#include "control/control.h"
#include "platform/platform.h"

int main() {
  PlatformStart();
  StartUp();
}
