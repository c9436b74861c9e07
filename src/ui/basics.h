// The toolkit's helpers that draw nothing, for every subsystem that needs them without the screen:
// removing the blanks at the ends of a text, numbers in texts, and asking whether a file is there.
#pragma once

#include <string>
#include <string_view>

// The text without the blanks (code 32 only) at both ends.
std::string TrimBlanks(std::string_view text);
// A number as messages, log lines and counters write it: a non-negative one with one blank in
// front.
std::string WithLeadingBlank(int number);
// The number a text begins with after its blanks (a sign, then digits), 0 for none; a setting from
// an edited file may hold anything, so digits past the fifth are ignored and nothing overflows.
int LeadingNumber(std::string_view text);
// Whether an ordinary file of that name (wildcards allowed) exists.
bool FileExists(std::string_view name);
// Whether a file or a directory has that name, so that nothing new can be written under it.
bool NameTaken(std::string_view name);
