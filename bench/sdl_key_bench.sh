#!/bin/sh
# Key press to changed pixels on the X server (XTest + XDamage, bench/x_key_probe.cpp) and the CPU
# each key costs, for the program as installed (a Release build, -O3) on its learning screen
# against a bare SDL2 program (bench/bare_sdl_window.cpp "keys") that redraws one 8x16 cell on a
# key, under an X server of its own. Two rows: a character typed into the answer field (then Backspace,
# not timed), and Enter with a typed answer bringing the next question. Batches of both programs
# alternate, the order swapped every pair, at scale 1 and 2; printed: the medians of both, min,
# median and max of the ratios of the pairs' medians, and the 99th percentiles over all keys.
# Usage: bench/sdl_key_bench.sh [BUILD_DIR]   (default build-bench)
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$source_dir/build-bench}
pairs=${LX_BENCH_PAIRS:-6}
keys=${LX_BENCH_KEYS:-20}

cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLX_BENCH=ON >/dev/null
cmake --build "$build_dir" --target lernox bare_sdl_window x_key_probe >/dev/null
install_dir=$build_dir/lernox
bare=$build_dir/bench/bare_sdl_window
probe=$build_dir/bench/x_key_probe
. "$source_dir/tools/xvfb_session.sh"

# The installation lies in the build directory, as a user's would lie at home: the shared /tmp
# of a machine where others build changes every few milliseconds, and the program reads a changed
# directory again for the aliases of the path of each record it reads (some 0.4 ms an Enter with
# 600 entries in /tmp).
work=$(mktemp -d "$(cd "$build_dir" && pwd)/key-bench.XXXXXX")
program_pid=""
bare_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  [ -n "$bare_pid" ] && kill "$bare_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

xvfb_start "$work" 2600x1000

cpu_ns() {
  cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ total += $1 } END { printf "%.0f\n", total }'
}

# Sets window_x and window_y of window $1.
window_place() {
  eval "$(xwininfo -id "$1" | awk -F: '
    /Absolute upper-left X/ { print "window_x=" $2 } /Absolute upper-left Y/ { print "window_y=" $2 }' |
    tr -d ' ')"
}

# A library of 2,000 records in code page 437, each with an umlaut.
library=$work/lernox/BIB/LANG.BIB
start_program() {
  rm -rf "$work/lernox"
  cp -r "$install_dir" "$work/lernox"
  printf '1\r\n\r\nAUS\r\nGESICHT\r\nGESICHT\r\nAUS\r\n0\r\nDAUER\r\nAUS\r\n\r\n' >"$work/lernox/LERNOX.SET"
  for n in 11 12 13 14 15 16 17 18 19 20; do printf '\r\n' >>"$work/lernox/LERNOX.SET"; done
  rm -f "$work"/lernox/BIB/*.BIB
  awk 'BEGIN { printf "Globale Frage\r\n"; for (i = 1; i <= 2000; i++)
    printf "(\r\nFrage %d: Was hei\341t das?\r\n#\r\nAntwort %d\r\n)\r\n", i, i }' >"$library"
  (cd "$work/lernox/BIB" && LERNOX="$work/lernox" LX_SCALE=$1 exec ./../LERNOX.EXE) &
  program_pid=$!
  program_window=$(xdotool search --sync --onlyvisible --name '^LERNOX-PRO$' | head -n 1)
  xdotool windowmove --sync "$program_window" 0 0
  sleep 0.5
  window_place "$program_window"
  click() {
    xdotool mousemove --sync $((window_x + $1 * $2)) $((window_y + $1 * $3)) click 1
    sleep 0.3
  }
  click "$1" 250 147 # Bibliothek laden
  click "$1" 150 183 # LANG.BIB, the first entry after "." and ".."
  click "$1" 250 263 # OK
  sleep 1
  click "$1" 250 167 # Bibliothek lernen
  grep -q '^Bibliothek: ' "$work/lernox/LERNOX.LOG" || { echo "learning did not start" >&2; exit 1; }
  xdotool mousemove --sync $((window_x + $1 * 320)) $((window_y + $1 * 300))
}

start_bare() {
  "$bare" keys "$1" &
  bare_pid=$!
  bare_window=$(xdotool search --sync --onlyvisible --name '^bare$' | head -n 1)
  xdotool windowmove --sync "$bare_window" $((640 * $1 + 20)) 0
}

# One batch of $keys rounds of steps "$@" into window $2 of process $1; appends the lines of the
# timed keys to $work/latency.$3 and prints "median_last_ms cpu_ms_per_key".
batch() {
  pid=$1 window=$2 name=$3
  shift 3
  window_place "$window"
  xdotool mousemove --sync $((window_x + 300)) $((window_y + 300)) windowfocus --sync "$window"
  sleep 0.2
  before=$(cpu_ns "$pid")
  "$probe" "$window" "$keys" "$@" >"$work/batch"
  after=$(cpu_ns "$pid")
  cat "$work/batch" >>"$work/latency.$name"
  median=$(awk '{ print $2 }' "$work/batch" | sort -g | awk '{ r[NR] = $1 }
    END { print NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2 }')
  awk -v m="$median" -v c=$((after - before)) -v n=$((keys * $#)) 'BEGIN { printf "%s %.4f\n", m, c / n / 1e6 }'
}

ratios() {
  awk '$2 > 0 { print $1 / $2 }' "$1" | sort -g | awk '{ r[NR] = $1 }
    END { m = NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2
          printf "min %.2fx median %.2fx max %.2fx", r[1], m, r[NR] }'
}
median_of() {
  sort -g "$1" | awk '{ r[NR] = $1 } END { printf "%.3f", NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2 }'
}
p99_of() {
  awk '{ print $2 }' "$1" | sort -g | awk '{ r[NR] = $1 } END { i = int(NR * 0.99 + 0.999); printf "%.3f", r[i] }'
}

# row NAME SCALE STEP...: alternating batches of the program and the bare program.
row() {
  name=$1 scale=$2
  shift 2
  : >"$work/latency.program" && : >"$work/latency.bare" && : >"$work/pairs" && : >"$work/cpu"
  : >"$work/medians.program" && : >"$work/medians.bare"
  pair=0
  while [ $pair -lt "$pairs" ]; do
    if [ $((pair % 2)) = 0 ]; then
      p=$(batch "$program_pid" "$program_window" program "$@")
      b=$(batch "$bare_pid" "$bare_window" bare "$@")
    else
      b=$(batch "$bare_pid" "$bare_window" bare "$@")
      p=$(batch "$program_pid" "$program_window" program "$@")
    fi
    echo "${p% *} ${b% *}" >>"$work/pairs"
    echo "${p#* } ${b#* }" >>"$work/cpu"
    echo "${p% *}" >>"$work/medians.program" && echo "${b% *}" >>"$work/medians.bare"
    pair=$((pair + 1))
  done
  printf '%s, scale %s: key to last damage, median program %s ms, bare SDL %s ms; ' "$name" "$scale" \
    "$(median_of "$work/medians.program")" "$(median_of "$work/medians.bare")"
  ratios "$work/pairs"
  printf '\n  p99 program %s ms, bare SDL %s ms (%d keys each); CPU a key: ' \
    "$(p99_of "$work/latency.program")" "$(p99_of "$work/latency.bare")" $((pairs * keys))
  awk '{ p += $1; b += $2 } END { printf "program %.3f ms, bare SDL %.3f ms, ", p / NR, b / NR }' "$work/cpu"
  ratios "$work/cpu"
  printf '\n'
}

for scale in 1 2; do
  start_program "$scale"
  start_bare "$scale"
  row "a typed character" "$scale" +a -BackSpace
  row "Enter to the next question" "$scale" -x +Return
  kill "$program_pid" "$bare_pid"
  wait "$program_pid" "$bare_pid" 2>/dev/null || true
  program_pid="" bare_pid=""
done
