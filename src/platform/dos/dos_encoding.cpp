// The two encodings of a text file: code page 437, as DOS wrote it, and UTF-8, as Linux editors
// write it. A file reads as UTF-8 when it begins with a byte order mark, or when it is valid UTF-8
// and holds at least one multi-byte sequence (a German code page 437 text never is); its lines
// become code page 437 as they are read (a character the page lacks as its transliteration), and
// lines written in UTF-8 become UTF-8 again.
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/cp437.h"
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

bool IsAscii8(const char* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return (word & 0x8080808080808080u) == 0;
}

// The line end the first line of a file's first bytes ends with; CR LF when none comes in them.
std::string_view FirstLineEnd(std::string_view bytes) {
  const std::size_t end = bytes.find_first_of("\r\n");
  if (end != std::string_view::npos && bytes[end] == '\n') return "\n";
  return "\r\n";
}

}  // namespace

DosTextForm DosDetectTextForm(int fd, char* buffer, std::size_t buffer_bytes) {
  DosTextForm form;
  Utf8Check check;
  off_t offset = 0;
  while (check.valid) {
    ssize_t got = pread(fd, buffer, buffer_bytes, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    std::string_view bytes(buffer, static_cast<std::size_t>(got));
    if (offset == 0) {
      const bool bom = bytes.substr(0, 3) == "\xEF\xBB\xBF";
      form.line_end = FirstLineEnd(bytes.substr(bom ? 3 : 0));
      if (bom) {
        form.encoding = DosTextEncoding::kUtf8Bom;
        return form;
      }
    }
    for (std::size_t i = 0; i < bytes.size() && check.valid; ++i) {
      // Plain ASCII between sequences, eight bytes at a time.
      while (check.expected == 0 && i + 8 <= bytes.size() && IsAscii8(bytes.data() + i)) i += 8;
      if (i < bytes.size()) check.Take(static_cast<unsigned char>(bytes[i]));
    }
    offset += got;
  }
  if (check.valid && check.expected == 0 && check.multi_byte)
    form.encoding = DosTextEncoding::kUtf8;
  return form;
}

std::string DosUtf8ToCp437(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
      out.push_back(utf8[pos++]);
      continue;
    }
    const char32_t code_point = DecodeUtf8(utf8, pos);
    const int byte = code_point == 0xFFFD ? -1 : UnicodeToCp437(code_point);
    if (byte >= 0) {
      out.push_back(static_cast<char>(byte));
      continue;
    }
    const std::string_view transliteration = TransliterationOf(code_point);
    if (transliteration.empty())
      out.push_back('?');
    else
      out.append(transliteration);
  }
  return out;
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
