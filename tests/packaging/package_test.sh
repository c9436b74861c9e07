#!/bin/sh
# The Debian package: cpack -G DEB builds it from the build directory into a scratch directory;
# lintian --pedantic finds nothing, not even an information, the desktop entry passes
# desktop-file-validate and the metainfo appstreamcli validate, and the package holds the command,
# the program files, the samples, the desktop entry, the icons (each of its size, the SVG the same
# picture), the MIME type of libraries, metainfo, manual page and documentation; it recommends a
# terminal emulator, and the MIME type makes an upper-case ".BIB" a library, the desktop entry's
# type, while a lower-case ".bib" stays BibTeX's. Started from the unpacked package under Xvfb,
# the window's WM_CLASS is the desktop entry's StartupWMClass. Reports itself skipped (77) where
# the tools are missing.
set -eu
build_dir=$1
source_dir=$2
for tool in cpack dpkg-deb lintian desktop-file-validate appstreamcli rsvg-convert compare file Xvfb \
  xdotool xprop update-mime-database xdg-mime; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed (see tools/packages-test.txt)"
    exit 77
  fi
done
scratch=$(mktemp -d)
. "$source_dir/tools/xvfb_session.sh"
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

desktop-file-validate "$source_dir/packaging/lernox.desktop"
appstreamcli validate --no-net --pedantic "$source_dir/packaging/org.example.lernox.metainfo.xml"

(cd "$build_dir" && cpack -G DEB -B "$scratch" >"$scratch/cpack.log") || {
  cat "$scratch/cpack.log"
  exit 1
}
deb=$(ls "$scratch"/lernox_*_*.deb)
lintian --pedantic --display-info --fail-on error,warning,info,pedantic --tag-display-limit 0 \
  "$deb" 2>&1 | grep -v '^running with root privileges' | tee "$scratch/lintian.log"
[ -s "$scratch/lintian.log" ] && exit 1

dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./||' >"$scratch/files"
expected="usr/bin/lernox usr/share/lernox/LERNOX.EXE usr/share/lernox/lernox.fnt
usr/share/lernox/LERNOX.SET usr/share/lernox/LERNOX.MEN usr/share/applications/lernox.desktop
usr/share/icons/hicolor/scalable/apps/lernox.svg usr/share/man/man1/lernox.1.gz
usr/share/metainfo/org.example.lernox.metainfo.xml usr/share/lintian/overrides/lernox
usr/share/lernox/lernox.hil usr/share/lernox/HANDBUCH.TXT usr/share/doc/lernox/HANDBUCH.TXT
usr/share/doc/lernox/copyright usr/share/doc/lernox/NOTICE usr/share/lernox/lernox-blatt
usr/share/lernox/lernox-import usr/share/mime/packages/lernox.xml"
for size in 16 32 48 64 128 256; do
  expected="$expected usr/share/icons/hicolor/${size}x$size/apps/lernox.png"
done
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
for library in libsdl2 libespeak-ng libpango libxml2 fonts-dejavu-core; do
  dpkg-deb -f "$deb" Depends | grep -q "$library" || {
    echo "the package does not depend on the library $library"
    status=1
  }
done

dpkg-deb -f "$deb" Recommends | grep -q "x-terminal-emulator" || {
  echo "the package does not recommend a terminal emulator: $(dpkg-deb -f "$deb" Recommends)"
  status=1
}

dpkg-deb -x "$deb" "$scratch/root"
# The unpacked launcher's worksheet: lernox-tool finds lernox-blatt through its links.
sample=$(ls "$source_dir"/samples/*.BIB | head -n 1)
"$scratch/root/usr/bin/lernox" blatt "$sample" "$scratch/blatt.pdf" >/dev/null &&
  pdfinfo "$scratch/blatt.pdf" | grep -q 'A4' || {
  echo "the installed lernox blatt wrote no A4 PDF"
  status=1
}
# The unpacked launcher's import, which lernox-tool hands to lernox-import in the same way.
printf 'Haus;<b>house</b>\n' >"$scratch/liste.csv"
"$scratch/root/usr/bin/lernox" import "$scratch/liste.csv" "$scratch/LISTE.BIB" 2>/dev/null &&
  grep -q 'house' "$scratch/LISTE.BIB" && ! grep -q '<b>' "$scratch/LISTE.BIB" || {
  echo "the installed lernox import wrote no library of the list's HTML"
  status=1
}
# The desktop action: the library from the file dialog (here a zenity that answers with the
# sample's copy), the PDF beside it, opened with xdg-open.
mkdir -p "$scratch/fake" "$scratch/kurs"
cp "$sample" "$scratch/kurs/PROBE.BIB"
printf '#!/bin/sh\necho "%s"\n' "$scratch/kurs/PROBE.BIB" >"$scratch/fake/zenity"
printf '#!/bin/sh\necho "$1" >"%s"\n' "$scratch/opened" >"$scratch/fake/xdg-open"
chmod +x "$scratch/fake/zenity" "$scratch/fake/xdg-open"
exec_line=$(sed -n '/^\[Desktop Action Arbeitsblatt\]/,$ s/^Exec=//p' \
  "$scratch/root/usr/share/applications/lernox.desktop")
# shellcheck disable=SC2086  # the desktop entry's command line, split into its words
set -- $exec_line
PATH="$scratch/fake:$scratch/root/usr/bin:$PATH" "$@" >/dev/null &&
  [ "$(cat "$scratch/opened" 2>/dev/null)" = "$scratch/kurs/PROBE.pdf" ] || {
  echo "the desktop action \"$exec_line\" opened no worksheet beside the library"
  status=1
}
# The MIME database of the unpacked package alone, beside the system's: the desktop entry opens the
# type its XML declares.
mkdir -p "$scratch/mime/mime/packages"
cp "$scratch/root/usr/share/mime/packages/lernox.xml" "$scratch/mime/mime/packages/"
update-mime-database "$scratch/mime/mime" || status=1
printf 'x\n' >"$scratch/VOKABELN.BIB"
printf 'x\n' >"$scratch/literatur.bib"
desktop_type=$(sed -n 's/^MimeType=\(.*\);$/\1/p' "$scratch/root/usr/share/applications/lernox.desktop")
for case in "VOKABELN.BIB application/x-lernox-library" "literatur.bib text/x-bibtex"; do
  set -- $case
  found=$(XDG_DATA_DIRS="$scratch/mime:/usr/share" XDG_DATA_HOME="$scratch/none" \
    xdg-mime query filetype "$scratch/$1")
  [ "$found" = "$2" ] || {
    echo "$1 is of the type $found, not $2"
    status=1
  }
done
[ "$desktop_type" = application/x-lernox-library ] || {
  echo "the desktop entry opens $desktop_type"
  status=1
}
grep -q '^Exec=lernox %f$' "$scratch/root/usr/share/applications/lernox.desktop" || {
  echo "the desktop entry does not pass the file it opens"
  status=1
}
icons=$scratch/root/usr/share/icons/hicolor
for size in 16 32 48 64 128 256; do
  file "$icons/${size}x$size/apps/lernox.png" | grep -q "PNG image data, $size x $size," || {
    echo "the ${size}x$size icon is $(file -b "$icons/${size}x$size/apps/lernox.png")"
    status=1
  }
done
rsvg-convert -w 64 -h 64 "$icons/scalable/apps/lernox.svg" -o "$scratch/svg.png"
different=$(compare -metric AE "$scratch/svg.png" "$icons/64x64/apps/lernox.png" null: 2>&1)
[ "$different" = 0 ] || {
  echo "the SVG icon differs from the 64x64 one in $different pixels"
  status=1
}

# The installed program in a window of its own: its WM_CLASS is what the desktop entry expects.
xvfb_start "$scratch" || exit 1
HOME=$scratch/home XDG_DATA_HOME=$scratch/home/data \
  LX_SCALE=1 "$scratch/root/usr/bin/lernox" >"$scratch/program.log" 2>&1 &
program_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^LERNOX-PRO$' | head -n 1)
wm_class=$(xprop -id "${window:-0}" WM_CLASS 2>&1)
startup_class=$(sed -n 's/^StartupWMClass=//p' "$scratch/root/usr/share/applications/lernox.desktop")
[ -n "$startup_class" ] && [ "$wm_class" = "WM_CLASS(STRING) = \"$startup_class\", \"$startup_class\"" ] || {
  echo "the window's $wm_class, the desktop entry's StartupWMClass \"$startup_class\""
  echo "$(cat "$scratch/program.log")"
  status=1
}
exit $status
