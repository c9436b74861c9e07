#!/bin/sh
# Speech on against speech off, for the program as installed (a Release build) learning a library
# of 200 records in question mode "5" under Xvfb, with a real audio path (SDL's disk audio driver
# writing to /dev/null at the device's pace): the program with every switch of the speech page on
# (each question is read aloud as it comes), and with the
# master switch off, one at a time, their runs alternating and the order swapped every pair.
# Measured in each run:
# - Enter to the next question: key press to the last changed pixels on the X server (XTest +
#   XDamage, bench/x_key_probe.cpp), and the bare SDL2 program of bench/bare_sdl_window.cpp
#   redrawing one cell on a key as the floor;
# - the CPU while the learning loop waits for a key during the 3 s after a new question (when
#   the voice speaks it): the program's own thread, which runs the learning loop, and the whole
#   process, which adds the synthesizer's worker and SDL's audio thread.
# Usage: bench/sdl_speech_bench.sh [BUILD_DIR]   (default build-bench)
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$source_dir/build-bench}
pairs=${LX_BENCH_PAIRS:-8}
keys=${LX_BENCH_KEYS:-20}
waits=${LX_BENCH_WAITS:-3}
wait_seconds=3

cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLX_BENCH=ON >/dev/null
cmake --build "$build_dir" --target lernox bare_sdl_window x_key_probe >/dev/null
install_dir=$build_dir/lernox
bare=$build_dir/bench/bare_sdl_window
probe=$build_dir/bench/x_key_probe
. "$source_dir/tools/xvfb_session.sh"

# The installations lie in the build directory, as a user's would lie at home: the shared /tmp of
# a machine where others build changes every few milliseconds, and the program lists a changed
# directory again for the aliases of the path of each record it reads.
work=$(mktemp -d "$(cd "$build_dir" && pwd)/speech-bench.XXXXXX")
on_pid="" off_pid="" bare_pid=""
# The server goes last, once its clients have: a client that outlives it says its X connection
# broke.
cleanup() {
  for pid in $on_pid $off_pid $bare_pid; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  done
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

xvfb_start "$work" 1400x600
SDL_AUDIODRIVER=disk
SDL_DISKAUDIOFILE=/dev/null
export DISPLAY SDL_AUDIODRIVER SDL_DISKAUDIOFILE

# Nanoseconds on a CPU: all threads of process $1, or its own thread (the learning loop's).
cpu_ns() {
  cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ total += $1 } END { printf "%.0f\n", total }'
}
main_cpu_ns() {
  awk '{ print $1 }' /proc/"$1"/task/"$1"/schedstat
}

# Sets window_x and window_y of window $1.
window_place() {
  eval "$(xwininfo -id "$1" | awk -F: '
    /Absolute upper-left X/ { print "window_x=" $2 } /Absolute upper-left Y/ { print "window_y=" $2 }' |
    tr -d ' ')"
}

# start_program NAME MASTER_SWITCH X: a copy of the installation learning the library in mode 5,
# its window at X; sets NAME_pid and NAME_window.
start_program() {
  name=$1 dir=$work/$1
  rm -rf "$dir"
  cp -r "$install_dir" "$dir"
  rm -f "$dir"/BIB/*.BIB
  # Mode 5, no pictures, melodies or correct-answer window, the question shown for ever; the
  # speech page's switches for the global question, the question and the answer, and its master
  # switch (line 17) as given.
  printf '%s\r\n' 5 "" AUS GESICHT GESICHT AUS 0 DAUER AUS "" EIN EIN EIN "" "" "" "$2" "" "" "" \
    >"$dir/LERNOX.SET"
  awk 'BEGIN { printf "Vokabeln Englisch, Grundwortschatz der siebten Klasse\r\n"
    for (i = 1; i <= 200; i++)
      printf "(\r\nWie heißt das Wort Nummer %d auf Englisch?\r\nEs ist ein Hauptwort.\r\n#\r\nword %d\r\n)\r\n", i, i }' \
    >"$dir/BIB/LANG.BIB"
  (cd "$dir/BIB" && LERNOX="$dir" LX_SCALE=1 exec ./../LERNOX.EXE) &
  pid=$!
  window=$(xdotool search --sync --onlyvisible --pid "$pid" --name '^LERNOX-PRO$' | head -n 1)
  xdotool windowmove --sync "$window" "$3" 0
  sleep 0.5
  window_place "$window"
  for point in "250 147" "150 183" "250 263"; do # Bibliothek laden, LANG.BIB, OK
    xdotool mousemove --sync $((window_x + ${point% *})) $((window_y + ${point#* })) click 1
    sleep 0.4
  done
  # Bibliothek lernen, once the check's message has gone (a loaded machine may take a while).
  tries=0
  until grep -q '^Bibliothek: ' "$dir/LERNOX.LOG"; do
    tries=$((tries + 1))
    [ $tries -gt 20 ] && { echo "$name: learning did not start" >&2; exit 1; }
    sleep 1
    xdotool mousemove --sync $((window_x + 250)) $((window_y + 167)) click 1
  done
  eval "${name}_pid=$pid ${name}_window=$window"
}

"$bare" keys 1 &
bare_pid=$!
bare_window=$(xdotool search --sync --onlyvisible --name '^bare$' | head -n 1)
xdotool windowmove --sync "$bare_window" 700 0

focus() {
  window_place "$1"
  xdotool mousemove --sync $((window_x + 300)) $((window_y + 300)) windowfocus --sync "$1"
  sleep 0.2
}

median() {
  sort -g | awk '{ r[NR] = $1 } END { printf "%.3f", NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2 }'
}
# min, median and max of the ratios of the two columns of file $1.
ratios() {
  awk '$2 > 0 { print $1 / $2 }' "$1" | sort -g | awk '{ r[NR] = $1 }
    END { m = NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2
          printf "min %.2fx median %.2fx max %.2fx", r[1], m, r[NR] }'
}

# One batch of Enter presses (an answer "x" first, not timed) into window $1: the median of the
# key to the last damage, in ms. A batch whose probe fails is run again (at most twice more), with
# the probe's message and the server's log on standard error, so that no pair loses a figure.
latency_batch() {
  tries=0
  until focus "$1" && "$probe" "$1" "$keys" -x +Return >"$work/batch" 2>"$work/batch.err"; do
    tries=$((tries + 1))
    echo "x_key_probe failed (try $tries): $(cat "$work/batch.err")" >&2
    tail -n 5 "$work/xvfb.log" >&2
    kill -0 "$xvfb_pid" 2>/dev/null || { echo "the X server is gone" >&2; exit 1; }
    [ $tries -lt 3 ] || exit 1
  done
  awk '{ print $2 }' "$work/batch" | median
}

# One wait of a program after an Enter: "main_ms process_ms" of CPU over wait_seconds.
wait_batch() {
  focus "$2"
  xdotool key x Return
  sleep 0.3
  main_before=$(main_cpu_ns "$1") all_before=$(cpu_ns "$1")
  sleep "$wait_seconds"
  main_after=$(main_cpu_ns "$1") all_after=$(cpu_ns "$1")
  awk -v m=$((main_after - main_before)) -v a=$((all_after - all_before)) \
    'BEGIN { printf "%.3f %.3f\n", m / 1e6, a / 1e6 }'
}

# One run of a program: a latency batch and a wait, appended to $work/NAME.latency and .waits.
run() {
  start_program "$1" "$2" 0
  eval "pid=\$${1}_pid window=\$${1}_window"
  latency_batch "$window" >>"$work/$1.latency" && echo >>"$work/$1.latency"
  w=0
  while [ "$w" -lt "$waits" ]; do
    wait_batch "$pid" "$window" >>"$work/$1.waits"
    w=$((w + 1))
  done
  kill "$pid" && wait "$pid" 2>/dev/null || true
  eval "${1}_pid="
}

: >"$work/on.latency" && : >"$work/off.latency" && : >"$work/on.waits" && : >"$work/off.waits"
: >"$work/bare"
pair=0
while [ "$pair" -lt "$pairs" ]; do
  if [ $((pair % 2)) = 0 ]; then
    run on EIN && run off AUS
  else
    run off AUS && run on EIN
  fi
  latency_batch "$bare_window" >>"$work/bare" && echo >>"$work/bare"
  pair=$((pair + 1))
done
paste "$work/on.latency" "$work/off.latency" | grep . >"$work/latency"
paste -d ' ' "$work/on.waits" "$work/off.waits" >"$work/waits"

# The texts the voice spoke are not logged in the window; the run log shows learning went on.
printf 'Enter to the next question (%d presses each), median of batch medians: speech on %s ms, off %s ms, bare SDL %s ms; on/off ' \
  $((pairs * keys)) "$(awk '{ print $1 }' "$work/latency" | median)" \
  "$(awk '{ print $2 }' "$work/latency" | median)" "$(grep . "$work/bare" | median)"
ratios "$work/latency"
printf '\nCPU while waiting %d s after a new question, learning loop thread: speech on %s ms, off %s ms; on/off ' \
  "$wait_seconds" "$(awk '{ print $1 }' "$work/waits" | median)" "$(awk '{ print $3 }' "$work/waits" | median)"
awk '{ print $1, $3 }' "$work/waits" >"$work/main_pairs" && ratios "$work/main_pairs"
printf '\n  whole process (with the voice and the audio thread): speech on %s ms, off %s ms; on/off ' \
  "$(awk '{ print $2 }' "$work/waits" | median)" "$(awk '{ print $4 }' "$work/waits" | median)"
awk '{ print $2, $4 }' "$work/waits" >"$work/all_pairs" && ratios "$work/all_pairs"
printf '\n'
