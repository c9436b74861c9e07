// The aliases of a listing without numbering every name: the tree of numbering nodes, the alias
// of one entry, the entry of one alias, and the first entries of the DOS-name order.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/internal/dos_host.h"

namespace {

constexpr std::size_t kNameLength = 8;
constexpr int kWidestNumber = 7;  // a stem of no letter before "~1000000"

uint64_t FirstNumber(int width) {
  uint64_t first = 1;
  for (int digit = 1; digit < width; ++digit) first *= 10;
  return first;
}

// How many letters of the base an alias with a number of `width` digits keeps: as many as leave
// room for "~" and the number in eight characters, six at most.
std::size_t StemLength(int width) {
  return std::min<std::size_t>(6, kNameLength - 1 - static_cast<std::size_t>(width));
}

uint64_t FreeNumbers(const DosAliasNode& node) {
  return FirstNumber(node.width) * 9 - node.taken.size();
}

// The `position`-th number (from 1) of a node that no short name holds.
uint64_t NumberAt(const DosAliasNode& node, std::size_t position) {
  uint64_t number = FirstNumber(node.width) + position - 1;
  for (uint64_t held : node.taken) {
    if (held > number) break;
    ++number;
  }
  return number;
}

// The numbers of a node that no short name holds, one after the other in rising order, each in
// one step however many of them short names hold.
struct FreeNumbersInOrder {
  const DosAliasNode& node;
  uint64_t number = FirstNumber(node.width);
  std::size_t held = 0;  // the short names' numbers below `number`
  uint64_t Next() {
    for (; held < node.taken.size() && node.taken[held] <= number; ++held)
      if (node.taken[held] == number) ++number;
    return number++;
  }
};

std::string AliasName(const DosAliasNode& node, uint64_t number) {
  return node.stem + '~' + std::to_string(number) + node.extension;
}

// A name of the form stem~number+extension: its parts, when the number has no leading zero.
struct AliasParts {
  std::string_view stem, extension;
  uint64_t number = 0;
  int width = 0;
};

bool SplitAlias(std::string_view name, AliasParts& parts) {
  std::size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::size_t tilde = base.rfind('~');
  if (tilde == std::string_view::npos) return false;
  std::string_view digits = base.substr(tilde + 1);
  if (digits.empty() || digits.size() > kWidestNumber || digits[0] == '0') return false;
  parts.number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    parts.number = parts.number * 10 + static_cast<uint64_t>(c - '0');
  }
  parts.stem = base.substr(0, tilde);
  parts.extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot);
  parts.width = static_cast<int>(digits.size());
  return true;
}

// Puts the `count` least of `items` in order at its start. When they are few, a heap of them
// turns most of the others away with one comparison.
template <typename Item, typename Less>
void SortFirst(std::vector<Item>& items, std::size_t count, const Less& less) {
  auto end_of_first = items.begin() + static_cast<long>(count);
  if (count * 16 < items.size()) {
    std::partial_sort(items.begin(), end_of_first, items.end(), less);
  } else {
    std::nth_element(items.begin(), end_of_first, items.end(), less);
    std::sort(items.begin(), end_of_first, less);
  }
}

// Puts the `count` first host names of `entries` in order at its start, where the first `sorted`
// are so already. The names of one base often begin alike ("Vokabeln Lektion 0..."), so each is
// compared by the eight bytes after the beginning they all share, and only on a tie by its rest.
void SortFirstByHostName(const DosListing& listing, std::vector<uint32_t>& entries,
                         std::size_t sorted, std::size_t count) {
  std::string_view first = listing.entries[entries[sorted]].host_name;
  std::size_t shared = first.size();
  for (std::size_t i = sorted + 1; i < entries.size() && shared > 0; ++i) {
    std::string_view name = listing.entries[entries[i]].host_name;
    if (name.substr(0, shared) == first.substr(0, shared)) continue;
    std::size_t same = 0;
    while (same < shared && same < name.size() && name[same] == first[same]) ++same;
    shared = same;
  }
  struct Keyed {
    uint64_t key;
    uint32_t index;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(entries.size() - sorted);
  for (std::size_t i = sorted; i < entries.size(); ++i) {
    std::string_view rest = listing.entries[entries[i]].host_name.substr(shared);
    uint64_t key = 0;  // the first byte the highest
    if (rest.size() >= sizeof key) {
      std::memcpy(&key, rest.data(), sizeof key);
      if constexpr (std::endian::native == std::endian::little) key = __builtin_bswap64(key);
    } else {
      for (std::size_t b = 0; b < sizeof key; ++b)
        key = key << 8 | (b < rest.size() ? static_cast<unsigned char>(rest[b]) : 0u);
    }
    keyed.push_back({key, entries[i]});
  }
  auto before = [&](const Keyed& a, const Keyed& b) {
    if (a.key != b.key) return a.key < b.key;
    return listing.entries[a.index].host_name.substr(shared) <
           listing.entries[b.index].host_name.substr(shared);
  };
  SortFirst(keyed, count - sorted, before);
  for (std::size_t i = 0; i < keyed.size(); ++i) entries[sorted + i] = keyed[i].index;
}

// Puts the first `count` arrivals of a node (as many as there are) at the start of its entries,
// in host-name order. Those of a wider node are the arrivals of its children that these do not
// number, merged.
void SortArrivals(const DosListing& listing, const DosAliasNode& node, std::size_t count) {
  count = std::min(count, node.arrivals);
  if (node.sorted >= count) return;
  if (node.width == 1) {
    SortFirstByHostName(listing, node.entries, node.sorted, count);
  } else {
    std::vector<uint32_t> merged;
    for (uint32_t child_index : node.children) {
      const DosAliasNode& child = listing.alias_nodes[child_index];
      SortArrivals(listing, child, child.numbered + count);
      merged.insert(merged.end(), child.entries.begin() + static_cast<long>(child.numbered),
                    child.entries.begin() + static_cast<long>(child.sorted));
    }
    SortFirstByHostName(listing, merged, 0, count);
    merged.resize(count);
    node.entries = std::move(merged);
  }
  node.sorted = count;
}

// How many arrivals of a node have a host name before `host_name`.
std::size_t ArrivalsBefore(const DosListing& listing, const DosAliasNode& node,
                           std::string_view host_name) {
  std::size_t before = 0;
  if (node.width == 1) {
    for (uint32_t index : node.entries) before += listing.entries[index].host_name < host_name;
    return before;
  }
  for (uint32_t child_index : node.children) {
    const DosAliasNode& child = listing.alias_nodes[child_index];
    std::size_t child_before = ArrivalsBefore(listing, child, host_name);
    before += child_before > child.numbered ? child_before - child.numbered : 0;
  }
  return before;
}

// The alias the node numbered `position` gives its entry, now known, and the entry.
uint32_t NumberedEntry(const DosListing& listing, const DosAliasNode& node, std::size_t position,
                       std::string name) {
  SortArrivals(listing, node, position);
  uint32_t index = node.entries[position - 1];
  if (!listing.entries[index].name_kept) listing.entries[index].dos_name = std::move(name);
  return index;
}

struct Candidate {
  std::array<char, 16> name;
  uint8_t size = 0;
  uint32_t source = 0;       // an entry for a short name, else a node
  std::size_t position = 0;  // 0 for a short name, else the alias's place in its node
  std::string_view Name() const { return {name.data(), size}; }
};

// Gives an entry of the alias tree the alias its place among the arrivals of each node on its
// way up gives it, until one numbers it.
void MakeAlias(const DosListing& listing, const DosDirEntry& entry) {
  const DosAliasNode* node = &listing.alias_nodes[entry.alias_node];
  std::size_t before = ArrivalsBefore(listing, *node, entry.host_name);
  while (before >= node->numbered && node->parent != UINT32_MAX) {
    const DosAliasNode& parent = listing.alias_nodes[node->parent];
    std::size_t parent_before = 0;
    for (uint32_t child_index : parent.children) {
      const DosAliasNode& child = listing.alias_nodes[child_index];
      std::size_t child_before =
          &child == node ? before : ArrivalsBefore(listing, child, entry.host_name);
      parent_before += child_before > child.numbered ? child_before - child.numbered : 0;
    }
    node = &parent;
    before = parent_before;
  }
  if (before < node->numbered) entry.dos_name = AliasName(*node, NumberAt(*node, before + 1));
}

// The first alias of the numbering that gave `alias` that neither a short name of the listing
// nor a kept alias holds; empty when there is none.
std::string FreeAlias(const DosListing& listing, const std::string& alias) {
  AliasParts parts;
  if (!SplitAlias(alias, parts)) return "";
  auto found =
      listing.alias_node_keys.find(DosAliasNodeKey(parts.stem, parts.width, parts.extension));
  if (found == listing.alias_node_keys.end()) return "";
  const DosAliasNode& node = listing.alias_nodes[found->second];
  FreeNumbersInOrder numbers{node};
  for (uint64_t number = numbers.Next(); number < FirstNumber(node.width) * 10;
       number = numbers.Next()) {
    std::string name = AliasName(node, number);
    if (!listing.kept->host_name_of.contains(name)) return name;
  }
  return "";
}

Candidate MakeCandidate(std::string_view name, uint32_t source, std::size_t position) {
  Candidate candidate;
  candidate.size = static_cast<uint8_t>(std::min(name.size(), candidate.name.size()));
  std::memcpy(candidate.name.data(), name.data(), candidate.size);
  candidate.source = source;
  candidate.position = position;
  return candidate;
}

}  // namespace

std::string DosAliasNodeKey(std::string_view stem, int width, std::string_view extension) {
  std::string key(stem);
  key.push_back('\0');
  key.push_back(static_cast<char>('0' + width));
  key.append(extension);
  return key;
}

void DosBuildAliasTree(DosListing& listing, const std::vector<uint32_t>& need_alias) {
  auto node_of = [&](std::string_view stem, int width, std::string_view extension) {
    auto [found, added] = listing.alias_node_keys.try_emplace(
        DosAliasNodeKey(stem, width, extension), static_cast<uint32_t>(listing.alias_nodes.size()));
    if (added) {
      DosAliasNode& node = listing.alias_nodes.emplace_back();
      node.stem = stem;
      node.extension = extension;
      node.width = width;
    }
    return found->second;
  };
  DosAliasStart last;
  uint32_t last_node = UINT32_MAX;
  for (uint32_t index : need_alias) {
    DosAliasStart start = DosAliasStartOf(listing.entries[index].host_name);
    if (last_node == UINT32_MAX || !(start == last)) {
      last_node = node_of(start.Base(), 1, start.Extension());
      last = start;
    }
    listing.alias_nodes[last_node].entries.push_back(index);
    listing.entries[index].alias_node = last_node;
  }
  for (DosAliasNode& node : listing.alias_nodes) node.arrivals = node.entries.size();

  // The short names that have the form of an alias hold its number, and so does every kept alias,
  // whether or not its entry is there now (those that are there count twice).
  std::unordered_map<std::string, std::vector<uint64_t>> held;
  auto hold = [&](std::string_view name) {
    AliasParts parts;
    if (SplitAlias(name, parts))
      held[DosAliasNodeKey(parts.stem, parts.width, parts.extension)].push_back(parts.number);
  };
  for (uint32_t index : listing.short_entries) hold(listing.entries[index].dos_name);
  if (listing.kept != nullptr)
    for (const auto& [alias, host_name] : listing.kept->host_name_of) hold(alias);

  // A node's parent is made after every node of its width, so that its arrivals are all counted
  // when its turn comes.
  for (uint32_t i = 0; i < listing.alias_nodes.size(); ++i) {
    DosAliasNode& node = listing.alias_nodes[i];
    if (auto found = held.find(DosAliasNodeKey(node.stem, node.width, node.extension));
        found != held.end()) {
      node.taken = std::move(found->second);
      std::sort(node.taken.begin(), node.taken.end());
      node.taken.erase(std::unique(node.taken.begin(), node.taken.end()), node.taken.end());
    }
    node.numbered = static_cast<std::size_t>(std::min<uint64_t>(node.arrivals, FreeNumbers(node)));
    std::size_t passed_on = node.arrivals - node.numbered;
    if (passed_on == 0 || node.width == kWidestNumber) continue;
    const int width = node.width + 1;
    const std::string stem = node.stem.substr(0, std::min(node.stem.size(), StemLength(width)));
    const std::string node_extension = node.extension;
    uint32_t parent = node_of(stem, width, node_extension);  // may move the nodes
    listing.alias_nodes[i].parent = parent;
    listing.alias_nodes[parent].children.push_back(i);
    listing.alias_nodes[parent].arrivals += passed_on;
  }
}

int64_t DosAliasEntry(const DosListing& listing, std::string_view dos_name) {
  AliasParts parts;
  if (!SplitAlias(dos_name, parts)) return -1;
  auto found =
      listing.alias_node_keys.find(DosAliasNodeKey(parts.stem, parts.width, parts.extension));
  if (found == listing.alias_node_keys.end()) return -1;
  const DosAliasNode& node = listing.alias_nodes[found->second];
  auto held = std::lower_bound(node.taken.begin(), node.taken.end(), parts.number);
  if (held != node.taken.end() && *held == parts.number) return -1;  // a short name's
  uint64_t position =
      parts.number - FirstNumber(node.width) + 1 - static_cast<uint64_t>(held - node.taken.begin());
  if (position > node.numbered) return -1;
  return NumberedEntry(listing, node, static_cast<std::size_t>(position), std::string(dos_name));
}

const std::string& DosNameOf(const DosListing& listing, uint32_t index) {
  const DosDirEntry& entry = listing.entries[index];
  if (entry.dos_name.empty() && entry.alias_node != UINT32_MAX) MakeAlias(listing, entry);
  DosKeepAlias(listing, index);
  return entry.dos_name;
}

void DosKeepAlias(const DosListing& listing, uint32_t index) {
  const DosDirEntry& entry = listing.entries[index];
  if (entry.name_kept || listing.kept == nullptr || !entry.shown) return;
  DosKeptNames& kept = *listing.kept;
  if (auto alias = kept.alias_of.find(entry.host_name); alias != kept.alias_of.end()) {
    entry.dos_name = alias->second;
    entry.name_kept = true;
    return;
  }
  if (entry.alias_node == UINT32_MAX || entry.dos_name.empty()) return;
  std::string alias = entry.dos_name;
  if (kept.host_name_of.contains(alias)) alias = FreeAlias(listing, alias);
  if (alias.empty()) return;
  kept.host_name_of.emplace(alias, entry.host_name);
  kept.alias_of.emplace(entry.host_name, alias);
  entry.dos_name = std::move(alias);
  entry.name_kept = true;
}

DosShownEntries DosFirstShown(const DosListing& listing,
                              const std::function<bool(std::string_view)>& accept,
                              std::size_t count) {
  DosShownEntries shown;
  std::vector<Candidate> candidates;
  for (uint32_t index : listing.short_entries) {
    const std::string& name = listing.entries[index].dos_name;
    if (accept(name)) candidates.push_back(MakeCandidate(name, index, 0));
  }
  // The aliases of a node rise with their numbers, so no more than `count` of them can be among
  // the first `count`.
  for (uint32_t node_index = 0; node_index < listing.alias_nodes.size(); ++node_index) {
    const DosAliasNode& node = listing.alias_nodes[node_index];
    std::size_t accepted = 0;
    FreeNumbersInOrder numbers{node};
    for (std::size_t position = 1; position <= node.numbered; ++position) {
      if (accepted == count) {
        shown.complete = false;
        break;
      }
      std::string name = AliasName(node, numbers.Next());
      if (!accept(name)) continue;
      candidates.push_back(MakeCandidate(name, node_index, position));
      ++accepted;
    }
  }
  auto by_name = [](const Candidate& a, const Candidate& b) { return a.Name() < b.Name(); };
  if (candidates.size() > count) {
    SortFirst(candidates, count, by_name);
    candidates.resize(count);
    shown.complete = false;
  } else {
    std::sort(candidates.begin(), candidates.end(), by_name);
  }
  // Each node sorts its arrivals once, as far as the last of its aliases taken.
  std::vector<std::size_t> last_position(listing.alias_nodes.size(), 0);
  for (const Candidate& candidate : candidates)
    if (candidate.position != 0)
      last_position[candidate.source] =
          std::max(last_position[candidate.source], candidate.position);
  for (uint32_t node_index = 0; node_index < listing.alias_nodes.size(); ++node_index)
    SortArrivals(listing, listing.alias_nodes[node_index], last_position[node_index]);
  for (const Candidate& candidate : candidates) {
    shown.entries.push_back(candidate.position == 0
                                ? candidate.source
                                : NumberedEntry(listing, listing.alias_nodes[candidate.source],
                                                candidate.position, std::string(candidate.Name())));
  }
  return shown;
}
