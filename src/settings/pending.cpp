// Placeholders until the speech page lands: it closes at once.
#include "settings/settings.h"

void SpeechPage(int, int, int, int) {}
