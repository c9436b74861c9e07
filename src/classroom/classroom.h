// lernox-klasse: a class on the school's WebDAV server. The commands `klasse verbinden`,
// `klasse holen`, `klasse auswertung` and `abgeben`, the class file of the user's folder, and the
// WebDAV calls they make. A program of its own beside lernox-tool, so that the commands on library
// files never load the HTTP library.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "history/history_report.h"

int ClassCommand(const std::vector<std::string>& words);
int HandInCommand(const std::vector<std::string>& words);
extern const std::string_view kClassUsage, kHandInUsage;

// ---- The class file ----

// `KLASSE.TXT` in the user's folder: "listen=URL", "abgabe=URL", "code=CODE", one a line. No
// password is ever written there; a share's token is the user part of its URL.
struct ClassConnection {
  std::string lists_url, hand_in_url, code;
};
inline constexpr std::string_view kClassFileName = "KLASSE.TXT";
// The user's folder: the directory the environment variable LERNOX names (the launcher sets it).
// Empty when it is not set to an existing directory.
std::string UserFolder();
// Reads the class file; false when there is none or it lacks an entry (`error` says which).
bool ReadClassConnection(const std::string& user_folder, ClassConnection& connection,
                         std::string& error);
std::string WriteClassConnection(const std::string& user_folder, const ClassConnection& connection);
// A pseudonymous code: 1 to 32 letters, digits, "-" or "_".
bool IsClassCode(std::string_view code);
// A share link as the WebDAV folder it names: a Nextcloud public link ".../s/TOKEN" becomes
// ".../public.php/webdav/" with the token as its user; a folder URL gets its final "/". Empty when
// the text is no http or https URL, or it holds a password.
std::string ShareFolderUrl(std::string_view link);

// ---- WebDAV ----

struct WebDavEntry {
  std::string name;  // the last segment of its path, decoded
  std::string etag;
  bool is_folder = false;
};
struct WebDavAnswer {
  long status = 0;    // the HTTP status, 0 when no answer came
  std::string error;  // why the call failed, empty when the server answered as hoped
};
// Every call gives up after the connection time or when the server sends nothing for a while, so
// that a server that hangs holds nothing for long.
WebDavAnswer WebDavList(const std::string& folder_url, std::vector<WebDavEntry>& entries);
// GET into `bytes`, at most limit_bytes; the answer's ETag.
WebDavAnswer WebDavGet(const std::string& url, std::size_t limit_bytes, std::string& bytes,
                       std::string& etag);
// PUT of a new file: refused by the server (412) when the name is taken, never overwriting.
WebDavAnswer WebDavPutNew(const std::string& url, std::string_view bytes);
// A file name as the last segment of a URL, percent-encoded.
std::string UrlSegment(std::string_view name);
// A name the server lists that may become a local file: one path segment, not hidden.
bool IsSafeFileName(std::string_view name);

// ---- The teacher's report ----

// A record as the class answered it: its library by file name, which pupils (codes) were asked
// it, which answered it wrong, and each wrong answer with the pupils who typed it.
struct ClassRecord {
  std::string library, question;
  int record = 0;
  std::set<std::string> asked_by, wrong_by;
  std::map<std::string, std::set<std::string>> wrong_answers;
};
struct ClassReport {
  std::map<std::string, HistoryReport> pupils;  // by code
  std::map<std::pair<std::string, int>, ClassRecord> records;
  int64_t hand_ins = 0, skipped_lines = 0;
};
// The code of a hand-in's file name CODE-YYYYMMDDTHHMMSS-RAND.csv; empty for another name.
std::string ClassCodeOfHandIn(std::string_view file_name);
void AddHandIn(ClassReport& report, const std::string& code, std::string_view bytes);
void FinishClassReport(ClassReport& report);
// The records most pupils answered wrong, most first, at most `count`.
std::vector<const ClassRecord*> MostMissedRecords(const ClassReport& report, std::size_t count);
// The wrong answers of a record that two or more pupils typed, with how many, most first.
std::vector<std::pair<std::string, std::size_t>> SharedWrongAnswers(const ClassRecord& record);
std::string ClassReportSummary(const ClassReport& report);
std::string ClassReportHtml(const ClassReport& report);
// The library of the class's most-missed records, their texts read from the libraries in
// `lists_folder`; a message or empty.
std::string BuildMissedLibrary(const ClassReport& report, const std::string& lists_folder,
                               std::string& bytes, int& record_count);
