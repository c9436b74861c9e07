#!/bin/sh
# Builds LERNOX-PRO with warnings as errors and runs every test.
set -eu
cd "$(dirname "$0")"
tools/ensure-packages.sh tools/packages-build.txt tools/packages-test.txt
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLX_WERROR=ON >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)"
