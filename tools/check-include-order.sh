#!/bin/sh
# Fails when an include climbs the folder order of src/ or reaches into the platform's private
# rooms. Each folder may include only itself and the folders before it in this order:
#   platform ui files settings library info learning control
# lernox/, the command-line program, stands beside them on library/: it may include library/ and
# what lies below it, and, being a host program, host headers, but never the platform's private
# rooms. Outside src/platform/ and src/lernox/ nothing includes platform/internal/ or
# platform/host/, nor a host header (POSIX, SDL, X11); inside the platform only platform/host/
# includes a back end's header.
set -eu
src="${1:-$(dirname "$0")/../src}"
cd "$src"
find . -name '*.cpp' -o -name '*.h' -o -name '*.inc' | sed 's|^\./||' | sort | xargs grep -H '^[[:space:]]*#[[:space:]]*include' | awk '
BEGIN {
  n = split("platform ui files settings library info learning control", order, " ")
  for (i = 1; i <= n; ++i) rank[order[i]] = i
  rank["lernox"] = rank["library"] + 0.5
}
function fail(message) { print message; ++failures }
{
  colon = index($0, ":")
  file = substr($0, 1, colon - 1)
  line = substr($0, colon + 1)
  split(file, parts, "/")
  own = parts[1]
  if (!(own in rank)) { fail(file ": folder " own " is not in the order"); next }
  if (match(line, /"[^"]*"/)) {
    target = substr(line, RSTART + 1, RLENGTH - 2)
    split(target, tparts, "/")
    folder = tparts[1]
    if (!(folder in rank)) fail(file ": includes \"" target "\", which names no folder of src/")
    else if (rank[folder] > rank[own] || (folder == "lernox" && own != "lernox"))
      fail(file ": includes \"" target "\": " folder " comes after " own " in the folder order")
    if (own != "platform" && target ~ /^platform\/(internal|host)\//)
      fail(file ": includes the platform'"'"'s private header \"" target "\"")
    if (own == "platform" && target ~ /^platform\/host\// && file !~ /^platform\/host\//)
      fail(file ": includes the back-end header \"" target "\"")
  } else if (match(line, /<[^>]*>/)) {
    header = substr(line, RSTART + 1, RLENGTH - 2)
    if (file ~ /^platform\/host\//) next
    if (header ~ /^(SDL|X11\/)/) fail(file ": includes <" header ">; only platform/host/ knows SDL and X11")
    else if (own != "platform" && own != "lernox" && header ~ /^(unistd\.h|fcntl\.h|dirent\.h|signal\.h|csignal|filesystem|sys\/)/)
      fail(file ": includes <" header ">; only platform/ knows the host")
  }
}
END {
  if (failures > 0) { print failures " include(s) break the folder order"; exit 1 }
  print "every include keeps the folder order"
}'
