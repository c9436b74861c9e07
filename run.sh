#!/bin/sh
# Builds LERNOX-PRO, installs it into the build directory and starts it with the lernox command
# (arguments go to it), which keeps the settings, switches, run log and libraries in the user's
# own directory, $XDG_DATA_HOME/lernox: a rebuild, even of a fresh build directory, never touches
# them. With --web it builds the program for the web browser instead and serves the page on
# http://127.0.0.1:8000/ (PORT changes the port).
set -eu
cd "$(dirname "$0")"
if [ "${1:-}" = "--web" ]; then
  tools/ensure-packages.sh tools/packages-build.txt tools/packages-web.txt
  tools/build-web.sh build-web
  port=${PORT:-8000}
  echo "LERNOX-PRO im Browser: http://127.0.0.1:$port/"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/site
fi
tools/ensure-packages.sh tools/packages-build.txt
# A build directory of its own: test.sh's build/ makes warnings errors and holds the tests.
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-run --target lernox lernox-tool lernox-klasse lx_packaging
cmake --install build-run --prefix "$(pwd)/build-run/installed" >/dev/null
exec build-run/installed/bin/lernox "$@"
