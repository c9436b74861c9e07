// The encodings of word lists: UTF-8 with or without its byte order mark, UTF-16 with one, and
// otherwise Windows-1252, which a Western Windows writes; or the one the user names. Anything but
// UTF-8 becomes UTF-8 through iconv, piece by piece, so that a list of any size takes little
// memory.
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

#include "lernox/lernox_tool.h"
#include "platform/platform.h"

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::size_t kChunkBytes = std::size_t{1} << 16;

// How many bytes at the end of `text` begin a UTF-8 sequence that goes on past it.
std::size_t UnfinishedUtf8Tail(std::string_view text) {
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const auto byte = static_cast<unsigned char>(text[text.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? back : 0;
  }
  return 0;
}

// Where `text`, which is not well-formed UTF-8, first is not: the offset of that sequence, and
// `line` counted on by the line ends before it and `multibyte` set when a character outside ASCII
// comes before it.
std::size_t FirstNotUtf8(std::string_view text, int& line, bool& multibyte) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    DecodeUtf8(text, pos);
    if (!IsWellFormedUtf8(text.substr(start, pos - start))) return start;
    line += text[start] == '\n';
    multibyte = multibyte || pos - start > 1;
  }
  return pos;
}

// A text that is not UTF-8 is Windows-1252, unless lines of it before are UTF-8 with characters
// outside ASCII: a mixture, in which either reading spoils some of its letters.
void NotUtf8(TextEncoding& encoding, std::string_view text, int line, bool multibyte) {
  encoding.name = "WINDOWS-1252";
  FirstNotUtf8(text, line, multibyte);
  if (multibyte) encoding.mixed_line = line;
}

}  // namespace

std::string DetectTextEncoding(const HostInput& input, TextEncoding& encoding) {
  std::string error;
  if (!RewindHostInput(input, error)) return error;
  encoding = TextEncoding{"UTF-8", true};
  // One buffer for the whole file: the few bytes of a character that goes on in the next piece
  // are moved to its front.
  std::string buffer(kChunkBytes + 4, '\0');
  std::size_t carried = 0;
  int line = 1;
  bool multibyte = false;
  for (bool first = true;; first = false) {
    const std::size_t got = ReadHostInput(input, buffer.data() + carried, kChunkBytes, error);
    if (!error.empty()) return error;
    const std::string_view piece(buffer.data(), carried + got);
    if (first && (piece.starts_with("\xFF\xFE") || piece.starts_with("\xFE\xFF"))) {
      encoding.name = "UTF-16";
      break;
    }
    const std::size_t tail = got == 0 ? 0 : UnfinishedUtf8Tail(piece);
    const std::string_view whole = piece.substr(0, piece.size() - tail);
    if (!IsWellFormedUtf8(whole)) {
      NotUtf8(encoding, whole, line, multibyte);
      break;
    }
    if (got == 0) break;
    line += static_cast<int>(std::count(whole.begin(), whole.end(), '\n'));
    multibyte = multibyte || std::any_of(whole.begin(), whole.end(), [](char c) {
                  return static_cast<unsigned char>(c) >= 0x80;
                });
    std::copy(piece.end() - static_cast<std::ptrdiff_t>(tail), piece.end(), buffer.begin());
    carried = tail;
  }
  if (!RewindHostInput(input, error)) return error;
  return "";
}

TextEncoding TextEncodingOf(std::string_view bytes) {
  TextEncoding encoding{"UTF-8", true};
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
    encoding.name = "UTF-16";
  else if (!IsWellFormedUtf8(bytes))
    NotUtf8(encoding, bytes, 1, false);
  return encoding;
}

std::string MixedEncodingRefusal(const TextEncoding& encoding) {
  if (encoding.mixed_line == 0) return "";
  return "Zeile " + std::to_string(encoding.mixed_line) +
         ": kein UTF-8, die Zeilen davor sind UTF-8; die Liste in einer Kodierung speichern "
         "oder sie mit --input-encoding nennen";
}

std::string ShownEncodingName(const TextEncoding& encoding) {
  if (encoding.name == "WINDOWS-1252") return "Windows-1252";
  return encoding.name;
}

std::string OpenTextDecoder(TextDecoder& decoder, const TextEncoding& encoding) {
  decoder = TextDecoder{};
  decoder.encoding = encoding;
  std::string name = encoding.name;
  for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  decoder.utf8 = name == "UTF-8" || name == "UTF8";
  if (decoder.utf8) return "";
  const iconv_t converter = iconv_open("UTF-8", encoding.name.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1))
    return "die Kodierung \"" + encoding.name +
           "\" kennt iconv nicht (iconv -l listet die bekannten)";
  decoder.converter = converter;
  return "";
}

void CloseTextDecoder(TextDecoder& decoder) {
  if (decoder.converter != nullptr) iconv_close(static_cast<iconv_t>(decoder.converter));
  decoder.converter = nullptr;
}

std::string DecodeText(TextDecoder& decoder, std::string_view bytes, bool last, std::string& utf8) {
  // The bytes as they come, unless a character of the last piece goes on in them.
  std::string joined;
  std::string_view input = bytes;
  if (!decoder.pending.empty()) {
    joined = decoder.pending;
    joined.append(bytes);
    input = joined;
  }
  decoder.pending.clear();
  const bool at_start = !decoder.started;
  decoder.started = true;
  if (decoder.utf8) {
    std::string_view text = input;
    if (at_start && text.starts_with(kUtf8Bom)) text.remove_prefix(kUtf8Bom.size());
    const std::size_t tail = last ? 0 : UnfinishedUtf8Tail(text);
    const std::string_view whole = text.substr(0, text.size() - tail);
    if (!IsWellFormedUtf8(whole)) {
      for (std::size_t pos = 0; pos < whole.size();) {
        const std::size_t start = pos;
        DecodeUtf8(whole, pos);
        if (!IsWellFormedUtf8(whole.substr(start, pos - start))) break;
        if (whole[start] == '\n') ++decoder.lines_done;
      }
      return "Zeile " + std::to_string(decoder.lines_done + 1) +
             ": kein gültiges UTF-8; mit --input-encoding die Kodierung der Liste angeben";
    }
    for (char c : whole) decoder.lines_done += c == '\n';
    utf8.append(whole);
    decoder.pending = std::string(text.substr(text.size() - tail));
    return "";
  }
  auto* converter = static_cast<iconv_t>(decoder.converter);
  const std::size_t before = utf8.size();
  // iconv takes its input through a pointer to non-const but only reads it.
  char* in = const_cast<char*>(input.data());
  std::size_t in_left = input.size();
  char out_buffer[kChunkBytes];
  while (in_left > 0) {
    char* out = out_buffer;
    std::size_t out_left = sizeof out_buffer;
    const std::size_t result = iconv(converter, &in, &in_left, &out, &out_left);
    const std::string_view converted(out_buffer, static_cast<std::size_t>(out - out_buffer));
    for (char c : converted) decoder.lines_done += c == '\n';
    utf8.append(converted);
    if (result != static_cast<std::size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    if (errno == EINVAL && !last) {  // a character that goes on in the next piece
      decoder.pending.assign(in, in_left);
      break;
    }
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(*in));
    return "Zeile " + std::to_string(decoder.lines_done + 1) + ": das Byte " + byte + " ist in " +
           ShownEncodingName(decoder.encoding) +
           " kein Zeichen; mit --input-encoding die Kodierung der Liste angeben";
  }
  // A byte order mark that the encoding's name did not take (UTF-16LE) is no text.
  if (at_start && std::string_view(utf8).substr(before).starts_with(kUtf8Bom))
    utf8.erase(before, kUtf8Bom.size());
  return "";
}

std::string DecodeWholeText(std::string_view bytes, const TextEncoding& encoding,
                            std::string& utf8) {
  TextDecoder decoder;
  std::string error = OpenTextDecoder(decoder, encoding);
  if (error.empty()) error = DecodeText(decoder, bytes, true, utf8);
  CloseTextDecoder(decoder);
  return error;
}
