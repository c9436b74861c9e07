// The plain procedure the aliases of a listing are checked against: every name DOS shows numbered
// in one pass in host-name byte order, each alias the first of STEM~1, STEM~2, ... that no short
// name and no earlier alias holds; and the wildcard test of a DOS name.
#pragma once

#include <dirent.h>
#include <iconv.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/internal/dos_host.h"

namespace dos_alias_reference {

// The host name in code page 437, when every character of it is in the page: glibc's iconv
// converts it, so that the check does not lean on the conversion it checks. ASCII is itself.
inline std::optional<std::string> InCodePage(std::string_view host_name) {
  if (std::all_of(host_name.begin(), host_name.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return std::string(host_name);
  static const iconv_t to_cp437 = iconv_open("CP437", "UTF-8");
  if (to_cp437 == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  iconv(to_cp437, nullptr, nullptr, nullptr, nullptr);  // a fresh start after a failed name
  std::string in(host_name), out(host_name.size(), '\0');
  char* in_at = in.data();
  char* out_at = out.data();
  std::size_t in_left = in.size(), out_left = out.size();
  const std::size_t converted = iconv(to_cp437, &in_at, &in_left, &out_at, &out_left);
  if (converted == static_cast<std::size_t>(-1)) return std::nullopt;
  out.resize(out.size() - out_left);
  return out;
}

// Each character as an alias has it: blanks and dots dropped, one DOS names allow (code page
// 437 letters among them) in upper case, every other one "_".
inline std::string AliasCharacters(std::string_view text) {
  std::string out;
  for (std::size_t pos = 0; pos < text.size();) {
    auto c = static_cast<unsigned char>(text[pos]);
    if (c >= 0x80 && c < 0xC0) {
      ++pos;
      continue;
    }
    int b = c < 0x80 ? c : UnicodeToCp437(DecodeUtf8(text, pos));
    if (c < 0x80) ++pos;
    // Only a blank or a dot itself is dropped; an overlong form of one is no blank.
    if (c < 0x80 && (b == ' ' || b == '.')) continue;
    std::string one(1, static_cast<char>(b));
    out += b >= 0 && DosIsShortName(one) ? DosUpper(one) : "_";
  }
  return out;
}

inline std::string FirstFreeAlias(std::string_view host_name,
                                  std::unordered_set<std::string>& taken) {
  std::size_t dot = host_name.rfind('.');
  std::string_view base_part = host_name;
  std::string extension;
  if (dot != std::string_view::npos && dot > 0) {
    base_part = host_name.substr(0, dot);
    std::string characters = AliasCharacters(host_name.substr(dot + 1));
    if (!characters.empty()) extension = "." + characters.substr(0, 3);
  }
  std::string base = AliasCharacters(base_part).substr(0, 6);
  if (base.empty()) base = "_";
  for (uint64_t number = 1;; ++number) {
    std::string suffix = "~" + std::to_string(number);
    std::string alias = base.substr(0, std::min<std::size_t>(6, 8 - suffix.size())) + suffix;
    if (taken.insert(alias + extension).second) return alias + extension;
  }
}

// Host name and DOS name of every entry DOS shows, in DOS-name order.
inline std::vector<std::pair<std::string, std::string>> EagerNames(const std::string& host_dir) {
  std::vector<std::pair<std::string, bool>> found;  // host name, shown
  DIR* dir = opendir(host_dir.c_str());
  while (const dirent* item = readdir(dir)) {
    std::string name = item->d_name;
    if (name != "." && name != "..")
      found.emplace_back(name,
                         name[0] != '.' && (item->d_type == DT_REG || item->d_type == DT_DIR));
  }
  closedir(dir);
  std::sort(found.begin(), found.end());
  std::unordered_set<std::string> taken;
  std::vector<std::pair<std::string, std::string>> named;
  std::vector<std::size_t> need_alias;
  for (const auto& [host_name, shown] : found) {
    if (!shown) continue;
    std::optional<std::string> in_page = InCodePage(host_name);
    std::string spelling = in_page ? DosUpper(*in_page) : "";
    if (in_page && DosIsShortName(spelling) && taken.insert(spelling).second) {
      named.emplace_back(host_name, spelling);
    } else {
      need_alias.push_back(named.size());
      named.emplace_back(host_name, "");
    }
  }
  for (std::size_t i : need_alias) named[i].second = FirstFreeAlias(named[i].first, taken);
  std::sort(named.begin(), named.end(),
            [](const auto& a, const auto& b) { return a.second < b.second; });
  return named;
}

// The wildcard test of a DOS name: name and extension as the 11 characters of a directory entry,
// "*" filling the rest of its part with "?".
inline bool PatternMatches(const std::string& pattern, const std::string& dos_name) {
  auto fields = [](const std::string& name) {
    std::string out(11, ' ');
    std::size_t dot = name.find('.');
    std::string base = name.substr(0, dot);
    std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    auto fill = [&](const std::string& part, std::size_t start, std::size_t width) {
      for (std::size_t i = 0; i < part.size() && i < width; ++i) {
        if (part[i] == '*') {
          for (std::size_t j = i; j < width; ++j) out[start + j] = '?';
          return;
        }
        out[start + i] = part[i];
      }
    };
    fill(base, 0, 8);
    fill(extension, 8, 3);
    return out;
  };
  std::string wanted = fields(pattern), name = fields(dos_name);
  for (std::size_t i = 0; i < 11; ++i)
    if (wanted[i] != '?' && wanted[i] != name[i]) return false;
  return true;
}

}  // namespace dos_alias_reference
