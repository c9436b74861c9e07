#!/bin/sh
# Runs page_test.js with the playwright-core of this folder (./test.sh installs it from npm) and
# Debian's Chromium; reports itself skipped (77) where either is missing.
set -eu
here=$(dirname "$0")
if ! command -v chromium >/dev/null 2>&1; then
  echo "chromium not found: the page test is skipped" >&2
  exit 77
fi
if [ ! -d "$here/node_modules/playwright-core" ]; then
  echo "playwright-core not installed (npm ci in tests/web): the page test is skipped" >&2
  exit 77
fi
exec node "$here/page_test.js" "$@"
