#!/bin/sh
# Builds LERNOX-PRO, installs it into the build directory and starts it with the lernox command
# (arguments go to it), which keeps the settings, switches, run log and libraries in the user's
# own directory, $XDG_DATA_HOME/lernox: a rebuild, even of a fresh build directory, never touches
# them.
set -eu
cd "$(dirname "$0")"
tools/ensure-packages.sh tools/packages-build.txt
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target lernox lernox-tool lx_packaging
cmake --install build --prefix "$(pwd)/build/installed" >/dev/null
exec build/installed/bin/lernox "$@"
