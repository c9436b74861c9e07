#!/bin/sh
# Fails when an include leaves the floors that src/layers.txt declares, reaches into another
# folder's private headers, or brings the host into a folder above the platform.
#   - A folder may include itself, the folders its line names, and what those build on in turn.
#   - <folder>/internal/ is the folder's own: no other folder includes it. platform/host/ is the
#     back ends' room: no other folder includes it, and inside the platform only platform/host/
#     includes a back end's header (SDL, X11, emscripten).
#   - Above platform/ no file includes a host header (files, streams, the environment, clocks,
#     threads, POSIX), except in a folder marked "host", a host program of its own.
set -eu
src="${1:-$(dirname "$0")/../src}"
cd "$src"
find . \( -name '*.cpp' -o -name '*.h' -o -name '*.inc' \) | sed 's|^\./||' | sort |
  xargs grep -H '^[[:space:]]*#[[:space:]]*include' | awk '
FNR == NR {
  if ($0 ~ /^[a-z]/) {
    declared[$1] = 1
    for (i = 2; i <= NF; ++i)
      if ($i == "host") host[$1] = 1
      else below[$1, $i] = 1
  }
  next
}
function reaches(from, to,    f) {
  if (from == to || (from, to) in below) return 1
  for (f in declared) if ((from, f) in below && reaches(f, to)) return 1
  return 0
}
function fail(message) { print message; ++failures }
{
  colon = index($0, ":")
  file = substr($0, 1, colon - 1)
  line = substr($0, colon + 1)
  split(file, parts, "/")
  own = parts[1]
  if (!(own in declared)) { fail(file ": folder " own " has no line in layers.txt"); next }
  if (match(line, /"[^"]*"/)) {
    target = substr(line, RSTART + 1, RLENGTH - 2)
    split(target, tparts, "/")
    folder = tparts[1]
    if (!(folder in declared)) fail(file ": includes \"" target "\", which names no folder of src/")
    else if (!reaches(own, folder))
      fail(file ": includes \"" target "\": " own " does not build on " folder)
    if (folder != own && tparts[2] == "internal")
      fail(file ": includes the private header \"" target "\" of " folder)
    if (own != "platform" && target ~ /^platform\/host\//)
      fail(file ": includes the platform'"'"'s back-end header \"" target "\"")
    if (own == "platform" && target ~ /^platform\/host\// && file !~ /^platform\/host\//)
      fail(file ": includes the back-end header \"" target "\"")
  } else if (match(line, /<[^>]*>/)) {
    header = substr(line, RSTART + 1, RLENGTH - 2)
    if (file ~ /^platform\/host\//) next
    if (header ~ /^(SDL|X11\/|emscripten)/)
      fail(file ": includes <" header ">; only platform/host/ knows SDL, X11 and emscripten")
    else if (own != "platform" && !(own in host) && header ~ /^(fstream|iostream|cstdio|stdio\.h|cstdlib|stdlib\.h|chrono|ctime|time\.h|thread|filesystem|unistd\.h|fcntl\.h|dirent\.h|signal\.h|csignal|pthread\.h|sys\/)/)
      fail(file ": includes <" header ">; only platform/ knows the host")
  }
}
END {
  if (failures > 0) { print failures " include(s) break the floors of src/layers.txt"; exit 1 }
  print "every include keeps the floors of src/layers.txt"
}' layers.txt -
