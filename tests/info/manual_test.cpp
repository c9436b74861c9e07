// The manual as it is installed: code page 437 with CR LF for the viewer, UTF-8 for editors, every
// message of the program and every DOS error text explained in it, and small enough for the viewer
// to show.
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "info/info.h"
#include "info/info_fixture.h"
#include "platform/cp437.h"
#include "platform/dos.h"

namespace {

const std::string kManualPath = std::string(LX_STAGE_DIR) + "/lernox.hil";

// The viewer's lernox.hil in code page 437 with CR LF; HANDBUCH.TXT, which the user opens in an
// editor of the machine, the same text in UTF-8 with LF.
TEST(Manual, IsCodePage437WithCrLfForTheViewerAndUtf8ForEditors) {
  const std::string manual = ReadFile(kManualPath);
  ASSERT_GT(manual.size(), 10'000u);
  const std::string utf8 = ReadFile(std::string(LX_STAGE_DIR) + "/HANDBUCH.TXT");
  EXPECT_EQ(utf8, ReadFile(std::string(LX_SOURCE_DIR) + "/manual/handbuch.txt"));
  EXPECT_NE(utf8.find("Blättern"), std::string::npos);
  EXPECT_EQ(utf8.find('\r'), std::string::npos);
  std::string converted;
  for (char byte : Utf8ToCp437(utf8))
    converted += byte == '\n' ? std::string("\r\n") : std::string(1, byte);
  EXPECT_EQ(converted, manual);
  std::size_t lone_ends = 0;
  for (std::size_t pos = 0; pos < manual.size(); ++pos) {
    const bool cr = manual[pos] == '\r', lf = manual[pos] == '\n';
    lone_ends += cr && (pos + 1 == manual.size() || manual[pos + 1] != '\n');
    lone_ends += lf && (pos == 0 || manual[pos - 1] != '\r');
  }
  EXPECT_EQ(lone_ends, 0u);
  EXPECT_EQ(manual.substr(manual.size() - 2), "\r\n");
  EXPECT_NE(manual.find("Groß- und Kleinschreibung"_cp), std::string::npos)
      << "umlauts as single bytes";
  EXPECT_EQ(manual.find("\xC3\xB6"), std::string::npos) << "no UTF-8 left";
  EXPECT_NE(manual.find("Fehlermeldungen"), std::string::npos);
}

// Every "ERROR: " and "INFO: " text of the program's sources, as far as it is written out.
std::set<std::string> ProgramMessages() {
  std::set<std::string> messages;
  const std::regex literal("\"((ERROR|INFO): [^\"]+)\"");
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(std::string(LX_SOURCE_DIR) + "/src")) {
    const std::string source = ReadFile(entry.path().string());
    for (std::sregex_iterator it(source.begin(), source.end(), literal), end; it != end; ++it)
      messages.insert(Utf8ToCp437((*it)[1].str()));
  }
  return messages;
}

TEST(Manual, ExplainsEveryMessageAndEveryRunTimeError) {
  const std::string manual = ReadFile(kManualPath);
  const std::set<std::string> messages = ProgramMessages();
  EXPECT_GT(messages.size(), 15u);
  for (const std::string& message : messages)
    EXPECT_NE(manual.find(message), std::string::npos) << Cp437ToUtf8(message);
  for (int number :
       {dos_error::kDeviceTimeout, dos_error::kFileNotFound, dos_error::kDeviceIo,
        dos_error::kDiskFull, dos_error::kInputPastEnd, dos_error::kBadFileName,
        dos_error::kDeviceUnavailable, dos_error::kPermissionDenied, dos_error::kDiskNotReady,
        dos_error::kPathFileAccess, dos_error::kPathNotFound}) {
    const std::string report =
        "Laufzeitfehler " + std::to_string(number) + ": " + std::string(DosErrorText(number));
    EXPECT_NE(manual.find(report), std::string::npos) << Cp437ToUtf8(report);
  }
  for (std::string_view screen : {"Die Umgebungsvariable LERNOX ist nicht definiert !",
                                  "Die Umgebungsvariable LERNOX zeigt auf einen falschen Pfad !",
                                  "Keine VGA Karte erkannt !"})
    EXPECT_NE(manual.find(screen), std::string::npos) << screen;
}

class ManualInTheViewer : public InfoScreenTest {};

// The row on which `text` stands highlighted, 0 for none.
int HighlightedRow(const Pgm& screen, const std::string& text) {
  for (int row = 1; row <= 25; ++row)
    if (ReadFontText(screen, 10, 65 + 14 * row, 8, static_cast<int>(text.size()), 0) == text)
      return row;
  return 0;
}

// The whole manual fits the viewer; the term finds the table of contents and then the chapter.
TEST_F(ManualInTheViewer, OpensAndFindsItsLastChapter) {
  std::string dos_path = "C:" + kManualPath;
  std::replace(dos_path.begin(), dos_path.end(), '/', '\\');
  Snap("first page");
  Click(300, 462);
  Type("13. Fehlermeldungen");
  Key(13, 0, 20);
  Snap("contents");
  Click(300, 462);
  Key(13, 0, 20);
  Snap("chapter");
  SnapPicture("manual_chapter.png", 0);
  Key(27);
  TextViewer(dos_path, "HILFE");
  EXPECT_EQ(ReadFontText(Screen("first page"), 10, 65 + 14 * 2, 8, 40, 14),
            "                      LERNOX-PRO Version");
  EXPECT_NE(HighlightedRow(Screen("contents"), " 13. Fehlermeldungen"), 0);
  EXPECT_NE(HighlightedRow(Screen("chapter"), " 13. Fehlermeldungen"), 0);
  EXPECT_NE(Screen("chapter").pixels, Screen("contents").pixels) << "a later page";
}

}  // namespace
