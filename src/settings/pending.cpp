// Placeholders until the setup screen and the speech page land: they close at once.
#include "settings/settings.h"

void SetupScreen(int, int, int, int) {}
void SpeechPage(int, int, int, int) {}
