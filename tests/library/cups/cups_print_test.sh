#!/bin/sh
# Prints a library through the program to the default printer of a CUPS server of the test's own,
# a cups-pdf queue, waits for the job and compares the text of the PDF with the library line by
# line. Where no such server can be started here the test says why and reports itself skipped
# (exit status 77).
# usage: cups_print_test.sh LERNOX_PROGRAM STAGED_INSTALLATION_DIR
set -u
program=$1
stage=$2
here=$(dirname "$0")
PATH=$PATH:/usr/sbin:/sbin

skip() {
  echo "SKIPPED: $*"
  exit 77
}
for tool in cupsd lpadmin lpstat pdftotext fc-match python3; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
[ -e /usr/lib/cups/backend/cups-pdf ] || skip "the cups-pdf backend is not installed"
# CUPS runs a backend that only root may execute, as cups-pdf is, only as root; the queue's
# cups-pdf settings must lie in /etc/cups.
[ "$(id -u)" = 0 ] || skip "cupsd can run the cups-pdf backend only as root"
[ -w /etc/cups ] || skip "/etc/cups is not writable for the settings of the cups-pdf queue"

work=$(mktemp -d /tmp/lxcups.XXXXXX)
chmod 755 "$work"
queue=lernox_test_$$
cupsd_pid=
cleanup() {
  [ -n "$cupsd_pid" ] && kill "$cupsd_pid" 2>/dev/null && wait "$cupsd_pid" 2>/dev/null
  rm -f "/etc/cups/cups-pdf-$queue.conf"
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*"
  [ -f "$work/log/error_log" ] && tail -n 20 "$work/log/error_log"
  exit 1
}

# ---- A CUPS server on a socket in the work directory ----
mkdir -p "$work/etc" "$work/spool/tmp" "$work/cache" "$work/state" "$work/log" "$work/pdf"
cat >"$work/etc/cupsd.conf" <<CONF
Listen $work/cups.sock
LogLevel warn
WebInterface No
Browsing No
<Location />
  Order allow,deny
  Allow all
</Location>
CONF
cat >"$work/etc/cups-files.conf" <<CONF
ServerRoot $work/etc
RequestRoot $work/spool
TempDir $work/spool/tmp
CacheDir $work/cache
StateDir $work/state
ErrorLog $work/log/error_log
AccessLog $work/log/access_log
PageLog $work/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
SystemGroup root
CONF
cupsd -f -c "$work/etc/cupsd.conf" -s "$work/etc/cups-files.conf" >"$work/log/cupsd.out" 2>&1 &
cupsd_pid=$!
export CUPS_SERVER="$work/cups.sock"
tries=0
until lpstat -r 2>/dev/null | grep -q 'is running'; do
  tries=$((tries + 1))
  if [ $tries -gt 50 ] || ! kill -0 "$cupsd_pid" 2>/dev/null; then
    skip "cupsd could not be started here: $(tail -n 3 "$work/log/cupsd.out" "$work/log/error_log" 2>/dev/null | tr '\n' ' ')"
  fi
  sleep 0.2
done

# The cups-pdf queue as the default printer. The PDF of the text filter goes through poppler's
# PostScript at level 3 and back to PDF 1.4, which keeps the glyphs of the text's font as they are
# (older levels turn them into pictures of glyphs).
echo "Out $work/pdf" >"/etc/cups/cups-pdf-$queue.conf"
sed -e 's/^\*LanguageLevel:.*/*LanguageLevel: "3"/' -e 's/^\*DefaultPDFVer:.*/*DefaultPDFVer: 1.4/' \
  /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd >"$work/queue.ppd" || fail "no cups-pdf PPD"
lpadmin -p "$queue" -v "cups-pdf:/$queue" -E -P "$work/queue.ppd" 2>/dev/null ||
  fail "lpadmin could not add the queue"
lpadmin -p "$queue" -o pdftops-renderer-default=pdftops || fail "lpadmin could not set the renderer"
lpadmin -d "$queue" || fail "lpadmin could not make the queue the default"

# ---- The library, printed through the program ----
mkdir -p "$work/install" "$work/d" "$work/cwd"
for name in LERNOX.EXE lernox.fnt LERNOX.SET LERNOX.MEN lernox.hil; do
  cp "$stage/$name" "$work/install/" 2>/dev/null
done
# Code page 437: 204 ä, 224 ö, 201 ü, 341 ß, 216 Ä, 232 Ü (octal).
printf '  W\224rter f\201r Anf\204nger\r\n(\r\nStra\341e\r\n#\r\nstreet\r\n)\r\n\r\n' \
  >"$work/d/LIB.BIB"
printf '(\r\nM\204dchen\r\n#\r\ngirl\r\n)\r\n(\r\n\232bung\r\n#\r\n\216pfel und Birnen\r\n)\r\nEnde\r\n' \
  >>"$work/d/LIB.BIB"
printf '  Wörter für Anfänger\n(\nStraße\n#\nstreet\n)\n\n(\nMädchen\n#\ngirl\n)\n' \
  >"$work/expected.txt"
printf '(\nÜbung\n#\nÄpfel und Birnen\n)\nEnde\n' >>"$work/expected.txt"
cat >"$work/script.txt" <<SCRIPT
# load D:\LIB.BIB through the file dialog, print it, look at the screen
click 250 147
click 330 205
click 150 163
click 250 263
wait 2
click 250 207
wait 3
shot $work/after.pgm
quit
SCRIPT
(cd "$work/cwd" && env -u LX_PRINTER LERNOX="$work/install" LX_HEADLESS="$work/script.txt" \
  LX_DRIVES="D=$work/d" LX_SOUND_LOG="$work/sound.log" "$program") ||
  fail "the program ended with status $?"
grep -q ' 800 ' "$work/sound.log" 2>/dev/null && fail "the program reported a printer error"

# ---- The job and its PDF ----
tries=0
while [ -n "$(lpstat -o 2>/dev/null)" ] || [ -z "$(ls "$work/pdf")" ]; do
  tries=$((tries + 1))
  [ $tries -gt 300 ] && fail "the print job did not end within a minute: $(lpstat -o)"
  sleep 0.2
done
pdf=$(ls "$work/pdf"/*.pdf | head -n 1)
[ -n "$pdf" ] || fail "cups-pdf wrote no PDF"
pdftotext -layout "$pdf" "$work/printed.txt" || fail "pdftotext cannot read $pdf"
python3 "$here/pdf_glyph_text.py" "$(fc-match -f '%{file}' monospace)" "$work/printed.txt" \
  "$work/expected.txt" || fail "the printed text differs from the library"
