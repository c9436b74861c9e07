#!/bin/sh
# Benchmark of a request to end while the program reads a library of one 20 GB line (a disk image
# taken for a library; sparse, so it takes no room): the time from SIGTERM to the end of the
# process, and under Xvfb from a window close (WM_DELETE_WINDOW) to the end, ten times each, each
# run beside its floor: dd reading the same file in 64 KiB blocks, ended by SIGTERM.
# Usage: bench/huge_line_bench.sh [BUILD_DIR]   (default build-bench; LX_BENCH_RUNS=N for N runs)
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$source_dir/build-bench}
runs=${LX_BENCH_RUNS:-10}

cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" --target lernox lx_x_helper >/dev/null

work=$(mktemp -d)
. "$source_dir/tools/xvfb_session.sh"
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/d"
truncate -s 20G "$work/d/IMAGE.BIB"
cp -r "$build_dir/lernox" "$work/lernox"

now_ns() { date +%s%N; }
read_bytes() { sed -n 's/^rchar: //p' "/proc/$1/io" 2>/dev/null || echo 0; }
# Waits until process $1 has read a gigabyte: it is inside the line.
wait_inside() {
  while [ "$(read_bytes "$1")" -lt 1000000000 ]; do sleep 0.01; done
}
# Milliseconds from now until process $1 has ended.
ms_to_end() {
  sent=$(now_ns)
  while kill -0 "$1" 2>/dev/null; do sleep 0.001; done
  echo $((($(now_ns) - sent) / 1000000))
}
summary() {
  sort -n | awk -v what="$1" '{ v[NR] = $1 } END {
    printf "%s: median %d ms, worst %d ms (%d runs)\n", what, v[int((NR + 1) / 2)], v[NR], NR }'
}
floor() {
  dd if="$work/d/IMAGE.BIB" of=/dev/null bs=64k 2>/dev/null &
  pid=$!
  wait_inside "$pid"
  kill -TERM "$pid"
  ms_to_end "$pid" >>"$work/floor.ms"
  wait "$pid" 2>/dev/null || true
}

# Load D:\IMAGE.BIB: the validation reads the line.
load='click 250 147
click 330 205
click 150 163
click 250 263
'
printf '%swait 100000\n' "$load" >"$work/script"
: >"$work/term.ms"
: >"$work/floor.ms"
i=0
while [ $i -lt "$runs" ]; do
  (cd "$work" && LERNOX="$work/lernox" LX_HEADLESS="$work/script" LX_DRIVES="D=$work/d" \
    exec "$work/lernox/LERNOX.EXE" 2>/dev/null) &
  pid=$!
  wait_inside "$pid"
  kill -TERM "$pid"
  ms_to_end "$pid" >>"$work/term.ms"
  wait "$pid" || { echo "the program did not end with status 0" >&2; exit 1; }
  floor
  i=$((i + 1))
done
summary "SIGTERM inside a 20 GB line to the end of the program" <"$work/term.ms"
summary "SIGTERM to the end of dd reading the same file (floor)" <"$work/floor.ms"

command -v Xvfb >/dev/null && command -v xdotool >/dev/null ||
  { echo "no Xvfb or xdotool: the window close is not measured"; exit 0; }
xvfb_start "$work" 1280x1024
export LX_SCALE=1
: >"$work/close.ms"
: >"$work/floor.ms"
i=0
while [ $i -lt "$runs" ]; do
  (cd "$work" && LERNOX="$work/lernox" LX_DRIVES="D=$work/d" exec "$work/lernox/LERNOX.EXE") &
  pid=$!
  window=$(xdotool search --sync --onlyvisible --name '^LERNOX-PRO$' | head -n 1)
  eval "$(xwininfo -id "$window" | awk -F: '
    /Absolute upper-left X/ { print "x=" $2 } /Absolute upper-left Y/ { print "y=" $2 }' |
    tr -d ' ')"
  sleep 0.5
  for point in "250 147" "330 205" "150 163" "250 263"; do
    set -- $point
    xdotool mousemove --sync $((x + $1)) $((y + $2)) click 1
    sleep 0.3
  done
  wait_inside "$pid"
  "$build_dir/tests/lx_x_helper" close "$window"
  ms_to_end "$pid" >>"$work/close.ms"
  wait "$pid" || { echo "the program did not end with status 0" >&2; exit 1; }
  floor
  i=$((i + 1))
done
summary "window close inside a 20 GB line to the end of the program" <"$work/close.ms"
summary "SIGTERM to the end of dd reading the same file (floor)" <"$work/floor.ms"
