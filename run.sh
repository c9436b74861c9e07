#!/bin/sh
# Builds LERNOX-PRO and starts it on the bundled sample libraries.
set -eu
cd "$(dirname "$0")"
tools/ensure-packages.sh tools/packages-build.txt
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target lernox
LERNOX="$(pwd)/build/lernox"
export LERNOX
cd build/lernox/BIB
exec ../LERNOX.EXE
