// ReadCommandWords and UsageError: how every command reads its options and says how it is called.
#include <cstdio>
#include <string>
#include <vector>

#include "lernox/lernox_tool.h"

// Sorts a command's words into operands, options with values, a help flag and the first error, and
// prints the usage: on stderr for a wrong call, on stdout for help. Reading goes on after a fault
// and prints nothing; the caller acts on help and error before it uses the rest.
CommandWords ReadCommandWords(const std::vector<std::string>& words,
                              const std::vector<std::string_view>& options_with_values) {
  CommandWords read;
  bool options_ended = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (options_ended || word == "-" || !word.starts_with("-")) {
      read.operands.push_back(word);
      continue;
    }
    if (word == "--") {
      options_ended = true;
      continue;
    }
    if (word == "--help" || word == "-h") {
      read.help = true;
      continue;
    }
    const std::size_t equals = word.find('=');
    // Without "=" equals is npos, and substr then gives the whole word.
    const std::string name = word.substr(0, equals);
    bool takes_value = false;
    for (std::string_view known : options_with_values) takes_value = takes_value || known == name;
    if (!takes_value) {
      if (read.error.empty()) read.error = "unbekannte Option " + name;
      continue;
    }
    if (equals != std::string::npos) {
      // "--titel=" gives an empty value and no error; "ohne Wert" is only for an option that is
      // the last word.
      read.options.emplace_back(name, word.substr(equals + 1));
    } else if (i + 1 < words.size()) {
      read.options.emplace_back(name, words[++i]);
    } else if (read.error.empty()) {
      read.error = name + " ohne Wert";
    }
  }
  return read;
}

int UsageError(std::string_view command, std::string_view usage, const std::string& complaint) {
  // The precision is needed because a string_view need not end in a null character.
  std::fprintf(stderr, "lernox %.*s: %s\nAufruf: %.*s", static_cast<int>(command.size()),
               command.data(), complaint.c_str(), static_cast<int>(usage.size()), usage.data());
  return kExitUnreadable;
}

int PrintHelp(std::string_view usage, std::string_view help) {
  std::printf("Aufruf: %.*s%.*s", static_cast<int>(usage.size()), usage.data(),
              static_cast<int>(help.size()), help.data());
  return kExitOk;
}
