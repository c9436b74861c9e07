#!/bin/sh
# Runs every libFuzzer target of a build for a while, each from its seed corpus in fuzz/corpus/,
# and prints its executions and result. Usage: tools/run-fuzzers.sh BUILD_DIR SECONDS_PER_TARGET
# New inputs go to a scratch corpus; a crashing input is kept under BUILD_DIR/fuzz-artifacts/.
set -eu
cd "$(dirname "$0")/.."
build_dir=${1:?build directory}
seconds=${2:-60}
artifacts="$build_dir/fuzz-artifacts"
mkdir -p "$artifacts"
failed=0
found=0
for target in "$build_dir"/fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  found=1
  name=$(basename "$target")
  scratch=$(mktemp -d)
  seeds="fuzz/corpus/$name"
  [ -d "$seeds" ] || seeds=""
  log="$build_dir/$name.log"
  start=$(date +%s)
  if ASAN_OPTIONS=detect_leaks=1 "$target" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/$name-" \
      "$scratch" $seeds >"$log" 2>&1; then
    result=ok
  else
    result=FAILED
    failed=1
  fi
  took=$(($(date +%s) - start))
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  echo "$name: ${runs:-?} executions in ${took} s, $result"
  if [ "$result" = FAILED ]; then
    grep -E 'ERROR|SUMMARY|Test unit written' "$log" | head -n 5 || true
    echo "(full output: $log)"
  fi
  rm -rf "$scratch"
done
if [ "$found" = 0 ]; then
  echo "no fuzz targets in $build_dir/fuzz (configure with CC=clang CXX=clang++ -DLX_FUZZ=ON)"
  exit 1
fi
exit "$failed"
