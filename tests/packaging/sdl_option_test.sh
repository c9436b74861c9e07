#!/bin/sh
# The window's library is a choice made by name: a configure that cannot find SDL2 stops and says
# what to install or which option to give; with -DLX_SDL=OFF the program builds without SDL2 and
# runs a headless script.
# Usage: sdl_option_test.sh SOURCE_DIR
set -u
source_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# CMAKE_DISABLE_FIND_PACKAGE_SDL2 makes the configure behave as on a machine without libsdl2-dev.
if cmake -S "$source_dir" -B "$scratch/missing" -G Ninja -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON \
  >"$scratch/missing.log" 2>&1; then
  fail "the configure without SDL2 succeeded"
fi
grep -q "SDL2 was not found" "$scratch/missing.log" &&
  grep -q "libsdl2-dev" "$scratch/missing.log" && grep -q -- "-DLX_SDL=OFF" "$scratch/missing.log" ||
  fail "no clear message: $(cat "$scratch/missing.log")"

cmake -S "$source_dir" -B "$scratch/headless" -G Ninja -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON \
  -DLX_SDL=OFF >"$scratch/headless.log" 2>&1 || fail "configure with -DLX_SDL=OFF: $(cat "$scratch/headless.log")"
cmake --build "$scratch/headless" --target lernox >>"$scratch/headless.log" 2>&1 ||
  fail "build with -DLX_SDL=OFF: $(tail -n 30 "$scratch/headless.log")"
program=$scratch/headless/bin/lernox
if ldd "$program" | grep -qi sdl; then
  fail "the headless program links SDL2: $(ldd "$program")"
fi
printf 'shot %s/menu.pgm\nquit\n' "$scratch" >"$scratch/script"
(cd "$scratch" && LERNOX=$scratch/headless/lernox LX_HEADLESS=$scratch/script "$program") \
  >"$scratch/run.log" 2>&1 || fail "the headless program did not run its script: $(cat "$scratch/run.log")"
[ -s "$scratch/menu.pgm" ] || fail "no screen shot"
echo "PASS: a missing SDL2 stops the configure with its message; -DLX_SDL=OFF builds a headless program"
