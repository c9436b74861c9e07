#!/bin/sh
# Benchmark of the learning screen in the SDL2 window under Xvfb: the CPU that the program and the
# X server spend while the learning loop waits for the next key (10 s), against the main menu of
# the same program waiting for a click, which polls the same way. The sample library EINMAL1.BIB
# is loaded and learned through real X input.
# Usage: bench/learning_sdl_bench.sh [BUILD_DIR]   (default build-bench; configured with LX_BENCH=ON)
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$source_dir/build-bench}
idle_seconds=${LX_BENCH_IDLE_SECONDS:-10}

cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLX_BENCH=ON >/dev/null
cmake --build "$build_dir" --target lernox >/dev/null
install_dir=$build_dir/lernox

work=$(mktemp -d)
. "$source_dir/tools/xvfb_session.sh"
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

xvfb_start "$work" 1280x1024
export LX_SCALE=1

# Nanoseconds a process (all its threads) has run on a CPU.
cpu_ns() {
  cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ total += $1 } END { printf "%.0f\n", total }'
}

measure() {
  sleep 1
  program_before=$(cpu_ns "$program_pid")
  server_before=$(cpu_ns "$xvfb_pid")
  sleep "$idle_seconds"
  program_after=$(cpu_ns "$program_pid")
  server_after=$(cpu_ns "$xvfb_pid")
  awk -v p=$((program_after - program_before)) -v s=$((server_after - server_before)) \
    -v t="$idle_seconds" -v what="$1" 'BEGIN {
      printf "%s over %d s: program %.2f%% of one core, X server %.2f%%\n",
             what, t, p / t / 1e7, s / t / 1e7 }'
}

# A click at a point of the 640x480 picture.
click() {
  xdotool mousemove --sync $((window_x + $1)) $((window_y + $2)) click 1
  sleep 0.3
}

# A private copy of the installation, so that the run log and settings stay untouched; the
# question is shown for ever and answers bring neither pictures nor windows.
cp -r "$install_dir" "$work/lernox"
printf '1\r\n\r\nAUS\r\nGESICHT\r\nGESICHT\r\nAUS\r\n0\r\nDAUER\r\nAUS\r\n\r\n' >"$work/LERNOX.SET"
for n in 11 12 13 14 15 16 17 18 19 20; do printf '\r\n' >>"$work/LERNOX.SET"; done
cp "$work/LERNOX.SET" "$work/lernox/LERNOX.SET"
cd "$work/lernox/BIB"
LERNOX="$work/lernox" ./../LERNOX.EXE &
program_pid=$!
window=$(xdotool search --sync --onlyvisible --name '^LERNOX-PRO$' | head -n 1)
eval "$(xwininfo -id "$window" | awk -F: '
  /Absolute upper-left X/ { print "window_x=" $2 } /Absolute upper-left Y/ { print "window_y=" $2 }' |
  tr -d ' ')"

measure "main menu waiting for a click"
click 250 147  # Bibliothek laden
click 150 183  # EINMAL1.BIB, the first library after "." and ".."
click 250 263  # OK
sleep 2
click 250 167  # Bibliothek lernen
grep -q '^Bibliothek: ' "$work/lernox/LERNOX.LOG" || { echo "learning did not start" >&2; exit 1; }
measure "learning screen waiting for a key"
xdotool type --delay 50 'abc'
# LX_BENCH_SHOT=FILE.png keeps a picture of the screen with the typed answer, to look at.
if [ -n "${LX_BENCH_SHOT:-}" ]; then sleep 0.5 && import -window root "$LX_BENCH_SHOT"; fi
measure "learning screen after typing"
