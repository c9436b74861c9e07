// The toolkit's two helpers that draw nothing, for every subsystem that needs them without the
// screen: removing the blanks at the ends of a text, and asking whether a file is there.
#pragma once

#include <string>
#include <string_view>

// The text without the blanks (code 32 only) at both ends.
std::string TrimBlanks(std::string_view text);
// -1 when an ordinary file of that name (wildcards allowed) exists, else 0.
int FileExists(std::string_view name);
