#!/bin/sh
# Runs report_test.js with the playwright-core of this folder (./test.sh installs it from npm) and
# Debian's Chromium; reports itself skipped (77) where either is missing.
set -eu
here=$(dirname "$0")
command -v chromium >/dev/null 2>&1 || { echo "chromium not found: skipped" >&2; exit 77; }
[ -d "$here/node_modules/playwright-core" ] || { echo "no playwright-core: skipped" >&2; exit 77; }
exec node "$here/report_test.js" "$@"
