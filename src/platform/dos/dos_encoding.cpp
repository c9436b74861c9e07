// The two encodings of a text file: code page 437, as DOS wrote it, and UTF-8, as Linux editors
// write it. A file reads as UTF-8 when it begins with a byte order mark, or when it is valid UTF-8
// and holds at least one multi-byte sequence (a German code page 437 text never is); its lines
// become code page 437 as they are read (a character the page lacks as its transliteration), and
// lines written in UTF-8 become UTF-8 again.
#include <sys/stat.h>
#include <sys/statfs.h>
#include <time.h>
#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/internal/backend.h"
#include "platform/internal/dos_host.h"

namespace {

// Feeds bytes through the rules of well-formed UTF-8 (no overlong forms, no surrogates, nothing
// past U+10FFFF), remembering whether a multi-byte sequence came.
struct Utf8Check {
  int expected = 0;                       // continuation bytes still to come
  unsigned char low = 0x80, high = 0xBF;  // the allowed range of the next one
  bool valid = true, multi_byte = false;

  void Take(unsigned char c) {
    if (expected > 0) {
      if (c < low || c > high) {
        valid = false;
        return;
      }
      low = 0x80;
      high = 0xBF;
      --expected;
      return;
    }
    if (c < 0x80) return;
    multi_byte = true;
    if (c >= 0xC2 && c <= 0xDF) {
      expected = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      expected = 2;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      expected = 3;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      valid = false;
    }
  }
};

static_assert(std::endian::native == std::endian::little, "the word scan counts from the low byte");

// The first byte of [begin, end) at or above 0x80, or end: sixteen bytes at a time where the
// processor has SSE2 (their high bits are the mask), else eight at a time.
const char* FirstNonAscii(const char* begin, const char* end) {
  const char* at = begin;
#if defined(__SSE2__)
  for (; end - at >= 16; at += 16) {
    const int mask = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
    if (mask != 0) return at + std::countr_zero(static_cast<unsigned>(mask));
  }
#endif
  for (; end - at >= 8; at += 8) {
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    if (const uint64_t high = word & 0x8080808080808080u; high != 0)
      return at + std::countr_zero(high) / 8;
  }
  while (at < end && static_cast<unsigned char>(*at) < 0x80) ++at;
  return at;
}

// The code page 437 byte of every code point below U+10000 as UnicodeToCp437 gives it, -1 where
// the page has none (U+FFFD, what a malformed sequence decodes to, among them): later entries
// win, so the page's upper half goes over its control-character symbols and the lowest byte of a
// character the page holds twice wins.
constexpr std::array<int16_t, 0x10000> kCp437OfCodePoint = [] {
  std::array<int16_t, 0x10000> byte_of{};
  byte_of.fill(-1);
  byte_of[0x2302] = 0x7F;
  for (int b = 31; b >= 1; --b)
    byte_of[kCp437ToUnicode[static_cast<std::size_t>(b)]] = static_cast<int16_t>(b);
  for (int b = 255; b >= 128; --b)
    byte_of[kCp437ToUnicode[static_cast<std::size_t>(b)]] = static_cast<int16_t>(b);
  byte_of[0xA0] = 0xFF;
  for (int c = 0; c < 0x80; ++c) byte_of[static_cast<std::size_t>(c)] = static_cast<int16_t>(c);
  return byte_of;
}();

// Whether the bytes hold the end of a line, and which: LF alone, or CR LF for a CR (a file of
// CR line ends is written with CR LF, as DOS wrote text).
bool FindLineEnd(std::string_view bytes, std::string_view& line_end) {
  const std::size_t end = bytes.find_first_of("\r\n");
  if (end == std::string_view::npos) return false;
  line_end = bytes[end] == '\n' ? "\n" : "\r\n";
  return true;
}

// The form found so far from the blocks of a file, in their order from its start.
struct BlockScan {
  Utf8Check check;
  bool bom = false, line_end_found = false, first = true;
  DosTextForm form;

  // Takes the next block; returns the bytes of a byte order mark at the file's start.
  std::size_t Take(std::string_view bytes) {
    std::size_t mark_bytes = 0;
    if (first && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
      bom = true;
      mark_bytes = 3;
      bytes.remove_prefix(3);
    }
    first = false;
    if (!line_end_found) line_end_found = FindLineEnd(bytes, form.line_end);
    // A byte order mark says what the file is; the rest need not be checked.
    if (bom) check.valid = false;
    const char* const end = bytes.data() + bytes.size();
    for (const char* at = bytes.data(); at < end && check.valid; ++at) {
      if (check.expected == 0) {
        // Plain ASCII between sequences is passed over whole, and a well-formed pair of bytes
        // (most letters outside ASCII) at one look.
        if ((at = FirstNonAscii(at, end)) == end) break;
        const auto lead = static_cast<unsigned char>(at[0]);
        if (lead >= 0xC2 && lead <= 0xDF && end - at >= 2 &&
            (static_cast<unsigned char>(at[1]) & 0xC0) == 0x80) {
          check.multi_byte = true;
          ++at;
          continue;
        }
      }
      check.Take(static_cast<unsigned char>(*at));
    }
    return mark_bytes;
  }

  // Whether more blocks can still change the form.
  bool Open() const { return check.valid || !line_end_found; }

  DosTextForm Form() const {
    DosTextForm found = form;
    if (bom)
      found.encoding = DosTextEncoding::kUtf8Bom;
    else if (check.valid && check.expected == 0 && check.multi_byte)
      found.encoding = DosTextEncoding::kUtf8;
    return found;
  }
};

// Reads the file block by block: the UTF-8 check goes on until it fails or the file ends, the
// search for the first line's end until it is found, however long that line is.
DosTextForm Detect(int fd, char* buffer, std::size_t buffer_bytes) {
  BlockScan scan;
  off_t offset = 0;
  while (scan.Open()) {
    PlatformServeDuringWork();  // a huge file must not hold a request to end
    ssize_t got = pread(fd, buffer, buffer_bytes, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    scan.Take(std::string_view(buffer, static_cast<std::size_t>(got)));
    offset += got;
  }
  return scan.Form();
}

// A file as its status shows it: what must stay the same for its form to stay the same.
struct FileState {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  int64_t modified_ns = 0, changed_ns = 0;
  bool operator==(const FileState&) const = default;
};

int64_t Nanoseconds(const timespec& t) {
  return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

bool StateOf(int fd, FileState& state) {
  struct stat info;
  if (fstat(fd, &info) != 0) return false;
  state = {info.st_dev, info.st_ino, info.st_size, Nanoseconds(info.st_mtim),
           Nanoseconds(info.st_ctim)};
  return true;
}

struct KnownForm {
  FileState state;
  DosTextForm form;
};
constexpr std::size_t kKnownForms = 8;
std::vector<KnownForm> g_known_forms;  // the most recent last

}  // namespace

bool IsWellFormedUtf8(std::string_view text) {
  Utf8Check check;
  for (std::size_t i = 0; i < text.size() && check.valid; ++i)
    check.Take(static_cast<unsigned char>(text[i]));
  return check.valid && check.expected == 0;
}

namespace {

std::optional<DosTextForm> FormKnownFor(const FileState& state) {
  auto known = std::find_if(g_known_forms.begin(), g_known_forms.end(),
                            [&](const KnownForm& k) { return k.state == state; });
  if (known == g_known_forms.end()) return std::nullopt;
  return known->form;
}

int64_t NowNs() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return Nanoseconds(now);
}

// Keeps the form found from a read that began at started_ns of the file whose status was `state`
// then. A change within a time step of the reading could leave the stamps as they were; a change
// while reading leaves the status different.
void KeepFormIfSettled(int fd, const FileState& state, int64_t started_ns,
                       const DosTextForm& form) {
  struct statfs file_system;
  FileState after;
  const int64_t step = fstatfs(fd, &file_system) == 0
                           ? DosTimeStepNs(static_cast<uint64_t>(file_system.f_type))
                           : INT64_MAX / 2;
  if (StateOf(fd, after) && after == state &&
      std::max(state.modified_ns, state.changed_ns) < started_ns - step) {
    if (g_known_forms.size() == kKnownForms) g_known_forms.erase(g_known_forms.begin());
    g_known_forms.push_back({state, form});
  }
}

}  // namespace

struct DosTextFormScan {
  BlockScan scan;
  FileState state;
  int64_t started_ns = 0;
};

void DosTextFormScanDelete::operator()(DosTextFormScan* scan) const {
  delete scan;
}

DosTextForm DosDetectTextForm(int fd, char* buffer, std::size_t buffer_bytes) {
  FileState state;
  if (!StateOf(fd, state)) return Detect(fd, buffer, buffer_bytes);
  if (const std::optional<DosTextForm> known = FormKnownFor(state)) return *known;
  const int64_t started_ns = NowNs();
  const DosTextForm form = Detect(fd, buffer, buffer_bytes);
  KeepFormIfSettled(fd, state, started_ns, form);
  return form;
}

bool DosKnownTextForm(int fd, char* buffer, std::size_t buffer_bytes, DosTextForm& form,
                      DosTextFormScanPtr& scan) {
  FileState state;
  struct stat info;
  // Only an ordinary file is read from its start to its end as the form's pass reads it.
  if (!StateOf(fd, state) || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    form = DosDetectTextForm(fd, buffer, buffer_bytes);
    return true;
  }
  if (const std::optional<DosTextForm> known = FormKnownFor(state)) {
    form = *known;
    return true;
  }
  scan.reset(new DosTextFormScan{BlockScan{}, state, NowNs()});
  return false;
}

std::size_t DosTextFormScanBlock(DosTextFormScan& scan, std::string_view block) {
  return scan.scan.Take(block);
}

DosTextForm DosTextFormScanEnd(DosTextFormScan& scan, int fd) {
  const DosTextForm form = scan.scan.Form();
  KeepFormIfSettled(fd, scan.state, scan.started_ns, form);
  return form;
}

void DosForgetTextForms() {
  g_known_forms.clear();
}

void DosAppendUtf8AsCp437(std::string& text, std::string_view utf8) {
  // Written in place: a character never takes more bytes in the page than in UTF-8, only a
  // transliteration may, and then the text grows by what is missing. So the room after `written`
  // is never less than the bytes still to read, and sixteen bytes can be copied before they are
  // looked at.
  const std::size_t start = text.size();
  text.resize(start + utf8.size());
  std::size_t written = start;
  const char* const bytes = utf8.data();
  std::size_t pos = 0;
  // The last byte written as one whole character, which a combining mark after it may compose
  // with ("a" and U+0308 as "ä"); none after a transliteration.
  std::size_t composable = std::string::npos;
  while (pos < utf8.size()) {
    const std::size_t run_start = written;
    // A stretch of ASCII, copied as it is found: sixteen bytes at a time where the processor has
    // SSE2, else eight.
#if defined(__SSE2__)
    for (; utf8.size() - pos >= 16; pos += 16, written += 16) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + pos));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(text.data() + written), block);
      if (const int mask = _mm_movemask_epi8(block); mask != 0) {
        const auto ascii = static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask)));
        pos += ascii;
        written += ascii;
        break;
      }
    }
#else
    for (; utf8.size() - pos >= 8; pos += 8, written += 8) {
      uint64_t word;
      std::memcpy(&word, bytes + pos, sizeof word);
      std::memcpy(text.data() + written, &word, sizeof word);
      if (const uint64_t high = word & 0x8080808080808080u; high != 0) {
        const auto ascii = static_cast<std::size_t>(std::countr_zero(high) / 8);
        pos += ascii;
        written += ascii;
        break;
      }
    }
#endif
    while (pos < utf8.size() && static_cast<unsigned char>(bytes[pos]) < 0x80)
      text[written++] = bytes[pos++];
    if (pos == utf8.size()) break;
    if (written > run_start) composable = written - 1;
    const char32_t code_point = DecodeUtf8(utf8, pos);
    const int byte = code_point < kCp437OfCodePoint.size() ? kCp437OfCodePoint[code_point] : -1;
    if (byte >= 0) {
      composable = written;
      text[written++] = static_cast<char>(byte);
      continue;
    }
    if (composable != std::string::npos) {
      if (const int composed =
              Cp437Composed(static_cast<unsigned char>(text[composable]), code_point);
          composed >= 0) {
        text[composable] = static_cast<char>(composed);
        continue;
      }
    }
    const std::string_view transliteration = TransliterationOf(code_point).value_or("?");
    if (written - start + transliteration.size() > pos)
      text.resize(text.size() + written - start + transliteration.size() - pos);
    std::memcpy(text.data() + written, transliteration.data(), transliteration.size());
    written += transliteration.size();
    composable = std::string::npos;
  }
  text.resize(written);
}

std::string DosUtf8ToCp437(std::string_view utf8) {
  std::string text;
  DosAppendUtf8AsCp437(text, utf8);
  return text;
}

std::string DosCp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (unsigned char c : cp437) {
    // NUL, tab and the line ends stay what they are; other control bytes are the page's symbols.
    const char32_t code_point =
        c == 0 || c == '\t' || c == '\n' || c == '\r' ? c : kCp437ToUnicode[c];
    if (code_point < 0x80) {
      out.push_back(static_cast<char>(code_point));
    } else if (code_point < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
      out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
      out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    }
  }
  return out;
}
