#!/bin/sh
# Runs every libFuzzer target of a build for a while, one process each, from its seed corpus in
# fuzz/corpus/, and prints its executions, executions per second, coverage and result. Seeds that
# take as long as a hundred ordinary inputs (fuzz/corpus/TARGET_limits/: the longest libraries)
# are run once before every run, and join the seeds only of a run of an hour or more, so that a
# short run spends its time on ordinary inputs.
# Usage: tools/run-fuzzers.sh BUILD_DIR [DURATION_PER_TARGET]
#   DURATION: seconds (60, the default, is the short form CI runs), or with m or h (10m, 8h) for
#   a long run. Runs of an hour or more keep what they find in BUILD_DIR/fuzz-corpus/TARGET and
#   start from it again next time; shorter runs use a scratch corpus.
# A crashing input is kept under BUILD_DIR/fuzz-artifacts/.
set -eu
cd "$(dirname "$0")/.."
build_dir=${1:?build directory}
duration=${2:-60}
case "$duration" in
  *h) seconds=$((${duration%h} * 3600)) ;;
  *m) seconds=$((${duration%m} * 60)) ;;
  *) seconds=$duration ;;
esac
artifacts="$build_dir/fuzz-artifacts"
mkdir -p "$artifacts"
failed=0
found=0
for target in "$build_dir"/fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  found=1
  name=$(basename "$target")
  if [ "$seconds" -ge 3600 ]; then
    corpus="$build_dir/fuzz-corpus/$name"
    mkdir -p "$corpus"
  else
    corpus=$(mktemp -d)
  fi
  seeds="fuzz/corpus/$name"
  [ -d "$seeds" ] || seeds=""
  limits="fuzz/corpus/${name}_limits"
  [ -d "$limits" ] || limits=""
  log="$build_dir/$name.log"
  start=$(date +%s)
  result=ok
  if [ -n "$limits" ] && ! ASAN_OPTIONS=detect_leaks=1 "$target" -timeout=10 \
      -rss_limit_mb=2048 -artifact_prefix="$artifacts/$name-" "$limits"/* >"$log" 2>&1; then
    result=FAILED
  fi
  [ "$seconds" -ge 3600 ] || limits=""
  # Inputs may grow a little past the largest seed they mutate, no further: the ordinary seeds
  # are a few KiB, the limits (a library of 32,767 lines) join only a run of an hour or more.
  # Without a bound the corpus drifts towards long inputs and the rate falls over a run.
  max_len=4096
  [ -n "$limits" ] && max_len=80000
  if [ "$result" = ok ] && ! ASAN_OPTIONS=detect_leaks=1 "$target" -max_total_time="$seconds" \
      -timeout=10 -max_len="$max_len" -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$artifacts/$name-" "$corpus" $seeds $limits >>"$log" 2>&1; then
    result=FAILED
  fi
  [ "$result" = ok ] || failed=1
  took=$(($(date +%s) - start))
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1)
  echo "$name: ${runs:-?} executions in ${took} s (${rate:-?}/s), ${cov:-cov: ?} edges, $result"
  if [ "$result" = FAILED ]; then
    grep -E 'ERROR|SUMMARY|Test unit written' "$log" | head -n 5 || true
    echo "(full output: $log)"
  fi
  [ "$seconds" -ge 3600 ] || rm -rf "$corpus"
done
if [ "$found" = 0 ]; then
  echo "no fuzz targets in $build_dir/fuzz (configure with CC=clang CXX=clang++ -DLX_FUZZ=ON)"
  exit 1
fi
exit "$failed"
