#!/bin/sh
# Benchmarks of the SDL2 back end under Xvfb: CPU of a waiting screen over 10 s (program and X
# server), launch to the first presented frame, the cost of presenting one frame and of converting
# the planes, for SDL's software renderer (the back end's choice) and for OpenGL.
# Usage: bench/sdl_bench.sh [BUILD_DIR]   (default build-bench; configured with LX_BENCH=ON)
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$source_dir/build-bench}
idle_seconds=${LX_BENCH_IDLE_SECONDS:-10}

cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLX_BENCH=ON >/dev/null
cmake --build "$build_dir" --target sdl_frame_bench >/dev/null
bench=$build_dir/bench/sdl_frame_bench

work=$(mktemp -d)
xvfb_pid=""
bench_pid=""
cleanup() {
  [ -n "$bench_pid" ] && kill "$bench_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
while [ ! -s "$work/display" ]; do sleep 0.05; done
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY LX_SCALE=1

# Nanoseconds a process (all its threads) has run on a CPU.
cpu_ns() {
  cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ total += $1 } END { printf "%.0f\n", total }'
}

idle() {
  "$bench" "$1" &
  bench_pid=$!
  sleep 1
  program_before=$(cpu_ns "$bench_pid")
  server_before=$(cpu_ns "$xvfb_pid")
  sleep "$idle_seconds"
  program_after=$(cpu_ns "$bench_pid")
  server_after=$(cpu_ns "$xvfb_pid")
  kill "$bench_pid"
  wait "$bench_pid" 2>/dev/null || true
  bench_pid=""
  awk -v p=$((program_after - program_before)) -v s=$((server_after - server_before)) \
    -v t="$idle_seconds" -v what="$1" 'BEGIN {
      printf "%s over %d s: program %.2f%% of one core, X server %.2f%%\n",
             what, t, p / t / 1e7, s / t / 1e7 }'
}

for driver in software opengl; do
  echo "== SDL_RENDER_DRIVER=$driver"
  export SDL_RENDER_DRIVER=$driver
  for run in 1 2 3 4 5; do
    LX_BENCH_LAUNCH_NS=$(date +%s%N) "$bench" first-frame
  done
  server_before=$(cpu_ns "$xvfb_pid")
  "$bench" present
  server_after=$(cpu_ns "$xvfb_pid")
  awk -v s=$((server_after - server_before)) 'BEGIN {
    printf "X server: %.3f ms CPU per presented frame\n", s / 200 / 1e6 }'
  idle idle-poll
  idle idle-wait
done
unset SDL_RENDER_DRIVER
"$bench" convert
