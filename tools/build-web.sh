#!/bin/sh
# Builds the program for the web browser with Debian's emscripten into BUILD_DIR (default
# build-web): BUILD_DIR/site is the page, one folder to serve as it is; BUILD_DIR/lernox-node runs
# the same program under node with the host's files.
set -eu
cd "$(dirname "$0")/.."
dir=${1:-build-web}
# The zip library the site takes from npm, as web/package-lock.json fixes it.
if [ ! -f web/node_modules/fflate/umd/index.js ]; then
  command -v npm >/dev/null 2>&1 || tools/ensure-packages.sh tools/packages-npm.txt
  (cd web && npm ci --no-audit --no-fund >/dev/null)
fi
cmake --preset web -B "$dir" >/dev/null
cmake --build "$dir"
