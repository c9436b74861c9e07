#!/bin/sh
# Builds LERNOX-PRO with warnings as errors and runs every test.
set -eu
cd "$(dirname "$0")"
tools/ensure-packages.sh tools/packages-build.txt tools/packages-test.txt
# playwright-core for the page tests, from npm as tests/web/package-lock.json fixes it.
if [ ! -d tests/web/node_modules/playwright-core ]; then
  command -v npm >/dev/null 2>&1 || tools/ensure-packages.sh tools/packages-npm.txt
  (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund >/dev/null)
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLX_WERROR=ON >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)"
