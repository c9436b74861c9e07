// StartUp: the program's start-up sequence from the environment search to the title bar, with
// the fatal screens for a missing or wrong installation directory and the warning for no VGA.
#include <algorithm>
#include <cstring>

#include "control/control.h"
#include "library/library.h"
#include "settings/settings.h"
#include "ui/ui.h"

namespace {

constexpr char kBoxLine = "─"_cp[0];

// The lines that screens A and B share below their first two; screen C shows the first one.
constexpr std::string_view kSetupAdvice[] = {
    "- Bitte in HANDBUCH.TXT unter Fehlermeldungen nachlesen."_cp,
    "- Allgemein: SET LERNOX=c:\\<installationsverzeichnis>"_cp,
    "- Beispiel : SET LERNOX=c:\\LERNOX20"_cp,
    "- Info     : Die Umgebungsvariable LERNOX wird in"_cp,
    "             der Konfigurationsdatei AUTOEXEC.BAT gesetzt."_cp,
    "- Test     : Eingabe von SET zur Kontrolle nach Eintrag und Neuboot."_cp,
};

void PrintHeading(std::string_view heading, std::size_t rule_length) {
  TextPrint(heading);
  TextPrint(std::string(rule_length, kBoxLine));
}

// Screens A and B: the advice, the bell, a key, and the end of the run.
[[noreturn]] void StopWithFatalScreen(std::string_view heading, std::size_t rule_length) {
  PrintHeading(heading, rule_length);
  for (std::string_view line : kSetupAdvice) TextPrint(line);
  TextPrint("\a", false);
  while (PollKey().empty()) {
  }
  PlatformExit(0);
}

// The environment entry of the variable LERNOX itself: the host's environment holds other
// variables whose names begin with the same letters (LERNOX_CMD), which are none of ours.
bool FindInstallEntry(std::string& entry) {
  for (int index = 1;; ++index) {
    entry = DosEnvironmentEntry(index);
    if (entry.empty()) return false;
    if (entry.starts_with("LERNOX=")) return true;
  }
}

// The font file: a 7-byte header whose last word is the number of data bytes, then the glyph
// table. More data than FontBuffer holds is not read.
void LoadFontFile() {
  int handle = DosOpen(InstallDir + "lernox.fnt", DosOpenMode::kBinary);
  std::string header = DosReadBytes(handle, 7);
  std::size_t data_bytes = static_cast<unsigned char>(header[5]) |
                           static_cast<std::size_t>(static_cast<unsigned char>(header[6])) << 8;
  data_bytes = std::min<std::size_t>(data_bytes, kFontBufferBytes);
  std::string data = DosReadBytes(handle, data_bytes);
  DosClose(handle);
  std::memcpy(FontBuffer.data(), data.data(), data.size());
}

bool AdapterIsVga() {
  constexpr uint16_t kMonochromeCrtPort = 0x3B4;
  constexpr uint16_t kColourCrtPort = 0x3D4;
  constexpr uint16_t kVgaCharacterHeight = 16;
  uint16_t crt_port = PeekWord(0x40, 0x63);
  uint16_t character_height = PeekWord(0x40, 0x85);
  if (crt_port == kMonochromeCrtPort) return false;
  if (crt_port == kColourCrtPort && character_height != kVgaCharacterHeight) return false;
  return true;
}

void WarnNoVga() {
  PrintHeading("Keine VGA Karte erkannt !"_cp, 59);
  TextPrint(kSetupAdvice[0]);
  TextPrint("- LERNOX wartet 1 Sekunde und probiert es doch einmal..."_cp);
  FlushKeyboard();
  WaitSeconds(1);
}

}  // namespace

void StartUp() {
  CreateEmptyRecordIndex();
  MenuSwitches.fill(std::string());
  TextClear();

  std::string entry;
  if (!FindInstallEntry(entry))
    StopWithFatalScreen("Die Umgebungsvariable LERNOX ist nicht definiert !"_cp, 58);
  InstallDir = TrimBlanks(entry.size() > 7 ? std::string_view(entry).substr(7) : "") + "\\";

  if (!FileExists(InstallDir + "LERNOX.EXE"))
    StopWithFatalScreen("Die Umgebungsvariable LERNOX zeigt auf einen falschen Pfad !"_cp, 61);

  LoadFontFile();
  uint16_t segment_8x14 = 0;
  uint16_t offset_8x14 = 0;
  uint16_t segment_int43 = 0;
  uint16_t offset_int43 = 0;
  InitRomFonts(segment_8x14, offset_8x14, segment_int43, offset_int43);
  FontPointer = FontBufferBytes();

  if (!AdapterIsVga()) WarnNoVga();

  TextClear();
  std::string start_date = ClockDate();
  std::string start_time = ClockTime();
  RandomSeed(static_cast<uint32_t>(ClockSecondsSinceMidnight()));

  LoadSettings();
  LoadMenuSwitches();

  AppendLogLine(kLogRule);
  AppendLogLine(std::string("Start der Sitzung am: "_cp) + start_date);
  AppendLogLine(std::string("Start der Sitzung um: "_cp) + start_time);

  SetScreenMode(ScreenMode::kGraphics);
  MouseReset();
  MouseShow();
  DrawTitleBar();

  LibraryStatus = kNoLibrary;
  MainLoop();
}
