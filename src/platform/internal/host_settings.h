// The host settings: the LX_ environment variables that tell the platform how this machine
// differs from the DOS machine (script, clock, sound and speech logs, drives, printer, speech,
// adapter, scale, history, the library to load at start). They are read in one place and handed to
// the services that need them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct HostSettings {
  std::optional<std::string> headless_script;  // LX_HEADLESS
  std::optional<std::string> clock;            // LX_CLOCK
  std::optional<std::string> sound_log;        // LX_SOUND_LOG
  std::optional<std::string> drives;           // LX_DRIVES
  std::optional<std::string> printer;          // LX_PRINTER
  std::optional<std::string> adapter;          // LX_ADAPTER
  std::optional<std::string> scale;            // LX_SCALE
  std::optional<std::string> speech;           // LX_SPEECH
  std::optional<std::string> speech_log;       // LX_SPEECH_LOG
  std::optional<std::string> history;          // LX_VERLAUF
  std::optional<std::string> library;          // LX_LIBRARY
};

// The settings as last read; the first use reads them.
const HostSettings& CurrentHostSettings();
// Reads the environment again: PlatformStart and DosReset call it, and tests after they set one.
void ReadHostSettings();

// The words of a "command args" setting (LX_PRINTER, LX_SPEECH after their "|"): blanks separate
// them, and no shell ever sees them.
std::vector<std::string> HostCommandWords(std::string_view command);
