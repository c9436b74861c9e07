#!/bin/sh
# Benchmarks of the SDL2 back end under Xvfb, each against a bare SDL2 program (bench/
# bare_sdl_window.cpp, with nothing of the program in it), the two run alternately:
# CPU and wake-ups while a screen waits, CPU while the pointer moves 50 times a second at scale 1
# and 2 (xdotool), and the CPU of presenting one changed frame; min, median and max of the
# pairwise ratios. A one-second wait for a key with a click in it against the same wait without.
# Then launch to the first frame of the program.
# Usage: bench/sdl_bench.sh [BUILD_DIR]   (default build-bench; configured with LX_BENCH=ON)
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$source_dir/build-bench}
seconds=${LX_BENCH_SECONDS:-5}
runs=${LX_BENCH_RUNS:-3}

cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLX_BENCH=ON >/dev/null
cmake --build "$build_dir" --target sdl_frame_bench bare_sdl_window >/dev/null
program=$build_dir/bench/sdl_frame_bench
bare=$build_dir/bench/bare_sdl_window
. "$source_dir/tools/xvfb_session.sh"

work=$(mktemp -d)
run_pid=""
cleanup() {
  [ -n "$run_pid" ] && kill "$run_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

xvfb_start "$work" 1920x1200

# Nanoseconds a process (all its threads) has run on a CPU, and its context switches (each one a
# wake-up of a thread that slept or was put aside).
cpu_ns() {
  cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ total += $1 } END { printf "%.0f\n", total }'
}
switches() {
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ { total += $2 } END { print total }'
}

# 50 pointer moves a second for $seconds s in one xdotool process, over the middle of the screen.
motion_chain() {
  awk -v n=$((seconds * 50)) 'BEGIN {
    for (i = 0; i < n; i++) printf "mousemove %d %d sleep 0.02 ", 700 + (i % 40) * 5, 500 + (i % 20) * 3 }'
}

# Starts "$@", lets it settle, measures for $seconds s (with pointer motion when $motion is 1) and
# prints "cpu_percent wakeups_per_second".
measure() {
  "$@" &
  run_pid=$!
  sleep 1.5
  cpu_before=$(cpu_ns "$run_pid")
  switches_before=$(switches "$run_pid")
  if [ "$motion" = 1 ]; then
    # shellcheck disable=SC2046
    xdotool $(motion_chain)
  else
    sleep "$seconds"
  fi
  cpu_after=$(cpu_ns "$run_pid")
  switches_after=$(switches "$run_pid")
  kill "$run_pid"
  wait "$run_pid" 2>/dev/null || true
  run_pid=""
  awk -v c=$((cpu_after - cpu_before)) -v w=$((switches_after - switches_before)) -v t="$seconds" \
    'BEGIN { printf "%.4f %.1f\n", c / t / 1e7, w / t }'
}

# Min, median and max of the ratios of column 1 to column 2 of a file of pairs.
ratios() {
  awk '$2 > 0 { print $1 / $2 }' "$1" | sort -g | awk '{ r[NR] = $1 }
    END { if (NR == 0) { print "no ratio (floor 0)"; exit }
          m = NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2
          printf "ratio min %.2fx median %.2fx max %.2fx\n", r[1], m, r[NR] }'
}

# Alternating runs of the program and the bare program: name, program mode, scale.
compare() {
  : >"$work/cpu" && : >"$work/wakeups"
  LX_SCALE=$3
  export LX_SCALE
  run=0
  while [ $run -lt "$runs" ]; do
    if [ $((run % 2)) = 0 ]; then
      p=$(measure "$program" "$2") && b=$(measure "$bare" idle "$3")
    else
      b=$(measure "$bare" idle "$3") && p=$(measure "$program" "$2")
    fi
    echo "${p% *} ${b% *}" >>"$work/cpu"
    echo "${p#* } ${b#* }" >>"$work/wakeups"
    run=$((run + 1))
  done
  awk -v what="$1" '{ pc += $1; bc += $2 } END {
    printf "%s: program %.3f%% of a core, bare SDL %.3f%% (means of %d runs)\n", what, pc / NR, bc / NR, NR }' "$work/cpu"
  awk '{ pw += $1; bw += $2 } END {
    printf "  wake-ups a second: program %.1f, bare SDL %.1f\n", pw / NR, bw / NR }' "$work/wakeups"
  printf "  CPU " && ratios "$work/cpu"
}

motion=0
compare "waiting for input (idle poll), scale 1" idle-poll 1
compare "waiting for a key (timed wait), scale 1" idle-wait 1
motion=1
compare "pointer moving 50 times a second, scale 1" idle-poll 1
compare "pointer moving 50 times a second, scale 2" idle-poll 2

: >"$work/present"
for LX_SCALE in 1 2; do
  export LX_SCALE
  : >"$work/present"
  run=0
  while [ $run -lt "$runs" ]; do
    if [ $((run % 2)) = 0 ]; then
      p=$("$program" present | awk '{ print $8 }') && b=$("$bare" present "$LX_SCALE")
    else
      b=$("$bare" present "$LX_SCALE") && p=$("$program" present | awk '{ print $8 }')
    fi
    echo "$p $b" >>"$work/present"
    run=$((run + 1))
  done
  awk -v scale="$LX_SCALE" '{ p += $1; b += $2 } END {
    printf "presenting one changed frame, scale %d: program %.3f ms CPU, bare SDL update and present %.3f ms\n", scale, p / NR, b / NR }' "$work/present"
  printf "  " && ratios "$work/present"
done
LX_SCALE=1
# A click that arrives in a wait for a key (its release held back for the program): the wait's CPU
# against the same wait without it.
"$program" held-wait "$((runs > 7 ? runs : 7))"
for run in 1 2 3; do
  LX_BENCH_LAUNCH_NS=$(date +%s%N) "$program" first-frame
done
