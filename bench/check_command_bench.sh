#!/bin/sh
# `lernox check` on the largest library (32,766 lines, ASCII) as a user runs it, through the
# launcher of an installed tree and as the tool itself, against its floor, a process that reads
# the file with std::getline (bench/getline_process.cpp): wall time of 20 runs a sample, the two
# alternately, min, median and max of the pairwise ratios, then the floor by itself.
# Usage: bench/check_command_bench.sh [BUILD_DIR]   (default build-bench; configured with LX_BENCH=ON)
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$source_dir/build-bench}
pairs=${LX_BENCH_RUNS:-9}
cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLX_BENCH=ON >/dev/null
cmake --build "$build_dir" --target lernox-tool getline_process >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/usr/bin" "$work/usr/share/lernox"
cp "$source_dir/packaging/lernox.sh" "$work/usr/bin/lernox"
cp "$build_dir/bin/lernox-tool" "$work/usr/share/lernox/lernox-tool"
# The benchmarks' library: line 1 and 6,553 records of five lines.
awk 'BEGIN { printf "Vokabeln Englisch - Deutsch, gemischte Wortarten, fuer die Pruefung\r\n"
  for (r = 1; r <= 6553; r++)
    printf "(\r\n  Wie heisst das Woertchen Nummer %d auf Englisch, und wie spaeter?\r\n#\r\nword number %d (Groesse)\r\n)\r\n", r, r }' \
  >"$work/BIG.BIB"
floor="$build_dir/bench/getline_process $work/BIG.BIB"

# Milliseconds of one run of "$@" (the mean of 20).
sample_ms() {
  start=$(date +%s%N)
  i=0
  while [ $i -lt 20 ]; do
    "$@" >/dev/null
    i=$((i + 1))
  done
  echo "$(( ($(date +%s%N) - start) / 20 ))" | awk '{ printf "%.3f\n", $1 / 1e6 }'
}

ratios() {
  awk '{ print $1 / $2, $1, $2 }' "$1" | sort -g | awk '{ r[NR] = $1; c[NR] = $2; f[NR] = $3 }
    END { m = int((NR + 1) / 2)
          printf "ratio min %.2fx median %.2fx max %.2fx (median pair %.3f ms / %.3f ms)\n",
                 r[1], r[m], r[NR], c[m], f[m] }'
}

compare() {
  what=$1
  shift
  : >"$work/pairs"
  run=0
  while [ $run -lt "$pairs" ]; do
    if [ $((run % 2)) = 0 ]; then
      c=$(sample_ms "$@") && f=$(sample_ms $floor)
    else
      f=$(sample_ms $floor) && c=$(sample_ms "$@")
    fi
    echo "$c $f" >>"$work/pairs"
    run=$((run + 1))
  done
  printf '%s: ' "$what" && ratios "$work/pairs"
}

echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
"$work/usr/bin/lernox" check "$work/BIG.BIB"
compare "lernox check through the launcher" "$work/usr/bin/lernox" check "$work/BIG.BIB"
compare "lernox-tool check" "$work/usr/share/lernox/lernox-tool" check "$work/BIG.BIB"
: >"$work/alone"
run=0
while [ $run -lt "$pairs" ]; do
  sample_ms $floor >>"$work/alone"
  run=$((run + 1))
done
sort -g "$work/alone" | awk '{ v[NR] = $1 } END {
  printf "the floor by itself: min %.3f ms median %.3f ms max %.3f ms\n", v[1], v[int((NR + 1) / 2)], v[NR] }'
