// Placeholder until the text viewer lands: it closes at once.
#include "info/info.h"

void TextViewer(std::string_view, std::string_view) {}
