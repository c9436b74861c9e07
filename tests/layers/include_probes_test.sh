#!/bin/sh
# Probes of the include check: each adds one file to a copy of src/ that breaks one rule, and the
# check must fail on it, naming the rule; the copy without a probe passes.
#   include_probes_test.sh SRC CHECK
set -eu
src="$1"
check="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0

# probe FILE INCLUDE EXPECTED: FILE (under src/) holding the one include must fail the check with
# a message that contains EXPECTED.
probe() {
  rm -rf "$scratch/src"
  cp -R "$src" "$scratch/src"
  mkdir -p "$(dirname "$scratch/src/$1")"
  printf '#include %s\n' "$2" >"$scratch/src/$1"
  if output="$(sh "$check" "$scratch/src" 2>&1)"; then
    echo "FAIL: $1 with $2 passed the check"
    failures=$((failures + 1))
  elif ! printf '%s\n' "$output" | grep -qF "$3"; then
    echo "FAIL: $1 with $2 failed the check without \"$3\":"
    printf '%s\n' "$output"
    failures=$((failures + 1))
  else
    echo "ok: $1 with $2: $(printf '%s\n' "$output" | head -1)"
  fi
}

rm -rf "$scratch/src"
cp -R "$src" "$scratch/src"
sh "$check" "$scratch/src" >/dev/null || { echo "FAIL: the copy of src/ fails the check"; exit 1; }

probe info/probe.cpp '"library/library.h"' "info does not build on library"
probe files/probe.cpp '"settings/settings.h"' "files does not build on settings"
probe library/probe.cpp '"learning/learning.h"' "library does not build on learning"
probe lernox/probe.cpp '"control/control.h"' "lernox does not build on control"
probe control/probe.cpp '"lernox/lernox_tool.h"' "control does not build on lernox"
probe ui/probe.cpp '<fstream>' "<fstream>; only platform/ knows the host"
probe learning/probe.cpp '<cstdlib>' "<cstdlib>; only platform/ knows the host"
probe settings/probe.cpp '<chrono>' "<chrono>; only platform/ knows the host"
probe library/probe.cpp '<unistd.h>' "<unistd.h>; only platform/ knows the host"
probe lernox/probe.cpp '<SDL2/SDL.h>' "only platform/host/ knows SDL"
probe learning/probe.cpp '"library/internal/probe.h"' "private header \"library/internal/probe.h\""
probe lernox/probe.cpp '"platform/internal/backend.h"' "private header \"platform/internal/backend.h\""
probe control/probe.cpp '"platform/host/sdl_window.h"' "back-end header"
probe platform/dos/probe.cpp '"platform/host/sdl_window.h"' "back-end header"
probe newfolder/probe.cpp '"ui/ui.h"' "folder newfolder has no line in layers.txt"

[ "$failures" -eq 0 ] || { echo "$failures probe(s) passed the check or failed it wrongly"; exit 1; }
