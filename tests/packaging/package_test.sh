#!/bin/sh
# The Debian package: cpack -G DEB builds it from the build directory into a scratch directory;
# lintian finds no errors, the desktop entry passes desktop-file-validate, and the package holds
# the command, the program files, the samples, the desktop entry, icon, manual page and
# documentation. Reports itself skipped (77) where the Debian tools are missing.
set -eu
build_dir=$1
source_dir=$2
for tool in cpack dpkg-deb lintian desktop-file-validate; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed (packages dpkg-dev, lintian, desktop-file-utils)"
    exit 77
  fi
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

desktop-file-validate "$source_dir/packaging/lernox.desktop"

(cd "$build_dir" && cpack -G DEB -B "$scratch" >"$scratch/cpack.log") || {
  cat "$scratch/cpack.log"
  exit 1
}
deb=$(ls "$scratch"/lernox_*_*.deb)
lintian --fail-on error --tag-display-limit 0 "$deb"

dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./||' >"$scratch/files"
expected="usr/bin/lernox usr/share/lernox/LERNOX.EXE usr/share/lernox/lernox.fnt
usr/share/lernox/LERNOX.SET usr/share/lernox/LERNOX.MEN usr/share/applications/lernox.desktop
usr/share/icons/hicolor/64x64/apps/lernox.png usr/share/man/man6/lernox.6.gz
usr/share/lernox/lernox.hil usr/share/lernox/HANDBUCH.TXT usr/share/doc/lernox/HANDBUCH.TXT
usr/share/doc/lernox/copyright usr/share/doc/lernox/NOTICE"
for sample in "$source_dir"/samples/*.BIB; do
  expected="$expected usr/share/lernox/BIB/$(basename "$sample")"
done
status=0
for file in $expected; do
  if ! grep -qx "$file" "$scratch/files"; then
    echo "missing from the package: $file"
    status=1
  fi
done
dpkg-deb -f "$deb" Depends | grep -q libsdl2 || {
  echo "the package does not depend on the SDL2 library"
  status=1
}
exit $status
