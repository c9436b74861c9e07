// Fuzz target: any bytes as a script of the headless back end through its parser. A script is
// parsed whole or refused with the number of the line at fault; no input may crash, hang or read
// out of bounds, and what is parsed must hold together.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptCommand> commands;
  int error_line = 0;
  std::string error;
  const int line_count = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  if (!ParseScript(text, commands, error_line, error)) {
    if (error_line < 1 || error_line > line_count || error.empty()) std::abort();
    return 0;
  }
  int previous_line = 0;
  for (const ScriptCommand& command : commands) {
    if (command.line <= previous_line || command.line > line_count) std::abort();
    previous_line = command.line;
    if (command.wait_ms < 0) std::abort();
    if ((command.op == ScriptOp::kKey && command.keys.size() != 1) ||
        ((command.op == ScriptOp::kShot || command.op == ScriptOp::kText) && command.file.empty()))
      std::abort();
  }
  return 0;
}
