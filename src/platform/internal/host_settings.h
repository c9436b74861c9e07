// The host settings: the LX_ environment variables that tell the platform how this machine
// differs from the DOS machine (script, clock, sound log, drives, printer, adapter, scale). They
// are read in one place and handed to the services that need them.
#pragma once

#include <optional>
#include <string>

struct HostSettings {
  std::optional<std::string> headless_script;  // LX_HEADLESS
  std::optional<std::string> clock;            // LX_CLOCK
  std::optional<std::string> sound_log;        // LX_SOUND_LOG
  std::optional<std::string> drives;           // LX_DRIVES
  std::optional<std::string> printer;          // LX_PRINTER
  std::optional<std::string> adapter;          // LX_ADAPTER
  std::optional<std::string> scale;            // LX_SCALE
};

// The settings as last read; the first use reads them.
const HostSettings& CurrentHostSettings();
// Reads the environment again: PlatformStart and DosReset call it, and tests after they set one.
void ReadHostSettings();
