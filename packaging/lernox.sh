#!/bin/sh
# lernox [DIRECTORY | LIBRARY.BIB]: starts LERNOX-PRO for the calling user, in the directory, or
# in the library's directory with the library loaded (as the desktop opens a library). The
# program keeps its settings, switches and run log in its installation directory, so every user
# gets one of their own, $XDG_DATA_HOME/lernox (default ~/.local/share/lernox): on first use it
# receives the default settings and switches, a BIB folder with copies of the sample libraries,
# and links to the program files, which alone follow when the installed program changes. Files a user may have
# changed are never overwritten; the installed program's directory is never written to.
# lernox check|import|export|blatt ...: the commands on library files that need no window, run by
# lernox-tool beside the program files; lernox --help lists them. lernox verlauf ...: the same
# program on the user's learning history. lernox blatt --auswahl asks for the library in a file
# dialog first. lernox klasse ...|abgeben: a class on the school's WebDAV server, run by
# lernox-klasse; with a class connected the program runs as a child here.
set -eu

case ${1:-} in
  check | import | export | --help | -h | --version)
    # The commands start at once: the launcher's own path leads to the tool, with no program run
    # to find it unless the launcher is reached through a link.
    self=$0
    if [ -L "$self" ]; then self=$(readlink -f -- "$self"); fi
    case $self in
      */*) ;;
      *) self=./$self ;;
    esac
    tool=${self%/*}/../share/lernox/lernox-tool
    case $1 in
      --help | -h | --version) exec "$tool" "$1" ;;
      *) exec "$tool" "$@" ;;
    esac
    ;;
esac
program_dir=$(CDPATH='' cd -- "$(dirname -- "$(readlink -f -- "$0")")/../share/lernox" && pwd)
# The library for a worksheet, chosen in the desktop's file dialog (the desktop entry's action
# "Arbeitsblatt"), beginning in the user's BIB folder.
choose_library() {
  start=${XDG_DATA_HOME:-${HOME:-}/.local/share}/lernox/BIB/
  [ -d "$start" ] || start=${HOME:-/}/
  if command -v zenity >/dev/null 2>&1; then
    zenity --file-selection --title="Bibliothek für das Arbeitsblatt" --filename="$start" \
      --file-filter="Bibliotheken | *.BIB *.bib" --file-filter="Alle Dateien | *"
  elif command -v kdialog >/dev/null 2>&1; then
    kdialog --title "Bibliothek für das Arbeitsblatt" --getopenfilename "$start" "*.BIB *.bib"
  else
    echo "lernox blatt --auswahl: zenity oder kdialog fehlt für die Auswahl der Bibliothek" >&2
    return 2
  fi
}

# What went wrong, where a menu's action has no terminal to say it in.
tell() {
  echo "$1" >&2
  if [ ! -t 2 ] && command -v zenity >/dev/null 2>&1; then
    zenity --error --title="Arbeitsblatt" --no-markup --text="$1" 2>/dev/null || :
  fi
}

# The user's folder, $XDG_DATA_HOME/lernox, into user_dir.
find_user_dir() {
  data_home=${XDG_DATA_HOME:-}
  case $data_home in
    /*) ;;
    *)
      # Unset, empty or relative: the default below HOME, which must name a directory.
      case ${HOME:-} in
        /*) data_home=$HOME/.local/share ;;
        *)
          echo "lernox: HOME nennt kein Verzeichnis (und XDG_DATA_HOME auch nicht)" >&2
          exit 2
          ;;
      esac
      ;;
  esac
  user_dir=$data_home/lernox
}

case ${1:-} in
  blatt)
    if [ "${2:-}" = --auswahl ]; then
      shift 2
      library=$(choose_library) || exit 1
      if ! report=$("$program_dir/lernox-tool" blatt "$@" "$library" 2>&1); then
        tell "$report"
        exit 1
      fi
      echo "$report"
      exit 0
    fi
    exec "$program_dir/lernox-tool" "$@"
    ;;
  klasse | abgeben)
    find_user_dir
    mkdir -p -- "$user_dir"
    LERNOX=$user_dir exec "$program_dir/lernox-klasse" "$@"
    ;;
  # The learning history of this user's installation directory.
  verlauf)
    find_user_dir
    LERNOX=$user_dir exec "$program_dir/lernox-tool" "$@"
    ;;
  *)
    if [ $# -gt 1 ]; then
      "$program_dir/lernox-tool" --help >&2
      exit 2
    fi
    ;;
esac
find_user_dir

# The editor for the settings, as the program names it: a path on drive C:, backslashes.
editor_entry() {
  set -f
  for candidate in "${VISUAL:-}" "${EDITOR:-}" editor nano vi; do
    # shellcheck disable=SC2086  # the first word of a command line
    set -- $candidate
    [ $# -gt 0 ] || continue
    path=$(command -v -- "$1" 2>/dev/null) || continue
    case $path in
      /*)
        # shellcheck disable=SC1003  # tr's backslash
        printf 'C:%s\n' "$path" | tr '/' '\\'
        return
        ;;
    esac
  done
}

# Installs a copy of FILE as TARGET unless TARGET exists, never over it: the copy is made under a
# name of this start's own and moved into place without replacing, so that starts at the same
# moment neither share a temporary name nor see a half-written file.
install_copy() {
  temporary=$(mktemp -- "$(dirname -- "$2")/.lernox-new.XXXXXX")
  if "$3" "$1" >"$temporary" && chmod u+w,go+r -- "$temporary"; then
    mv -n -- "$temporary" "$2"
  fi
  rm -f -- "$temporary"
}

# The settings with line 10, the editor, set for this user.
settings_for_user() {
  LERNOX_EDITOR_ENTRY=$(editor_entry) awk \
    'NR == 10 { printf "%s\r\n", ENVIRON["LERNOX_EDITOR_ENTRY"]; next } { print }' "$1"
}

mkdir -p -- "$user_dir"
for name in LERNOX.EXE lernox.fnt lernox.hil HANDBUCH.TXT; do
  if [ -e "$program_dir/$name" ] && { [ -L "$user_dir/$name" ] || [ ! -e "$user_dir/$name" ]; }; then
    ln -sfn -- "$program_dir/$name" "$user_dir/$name"
  fi
done
[ -e "$user_dir/LERNOX.SET" ] ||
  install_copy "$program_dir/LERNOX.SET" "$user_dir/LERNOX.SET" settings_for_user
[ -e "$user_dir/LERNOX.MEN" ] || install_copy "$program_dir/LERNOX.MEN" "$user_dir/LERNOX.MEN" cat
# A sample missing from BIB is copied in, also when the folder exists; a user's file stays.
mkdir -p -- "$user_dir/BIB"
for sample in "$program_dir"/BIB/*; do
  target=$user_dir/BIB/$(basename -- "$sample")
  if [ -f "$sample" ] && [ ! -e "$target" ]; then
    install_copy "$sample" "$target" cat
  fi
done

start_dir=${1:-$user_dir/BIB}
if [ -f "$start_dir" ]; then
  LX_LIBRARY=$(readlink -f -- "$start_dir")
  export LX_LIBRARY
  start_dir=$(dirname -- "$LX_LIBRARY")
fi
if ! cd -- "$start_dir" 2>/dev/null; then
  echo "lernox: $start_dir: kein Verzeichnis und keine Bibliothek" >&2
  exit 1
fi
LERNOX=$user_dir
export LERNOX

# A drive of LX_DRIVES that names a WebDAV folder (H=https://...) is a copy of it in the user's
# folder, LAUFWERK-H, brought up to date beside the program.
drives=
set -f
old_ifs=$IFS
IFS=';'
for entry in ${LX_DRIVES:-}; do
  letter=${entry%%=*}
  case ${entry#*=} in
    http://* | https://*)
      "$program_dir/lernox-klasse" klasse holen "${entry#*=}" "$user_dir/LAUFWERK-$letter" \
        >/dev/null 2>&1 &
      entry=$letter=$user_dir/LAUFWERK-$letter
      ;;
  esac
  drives=${drives:+$drives;}$entry
done
IFS=$old_ifs
set +f
[ -z "${LX_DRIVES:-}" ] || export LX_DRIVES="$drives"

[ -f "$user_dir/KLASSE.TXT" ] || exec "$user_dir/LERNOX.EXE"
# A connected class: its lists are drive H: (unless LX_DRIVES names H), brought up to date and the
# waiting hand-ins sent beside the program; at its end the new history goes to the class. The
# network never holds the window: these run in the background, and their answers wait in the
# user's folder.
case ";${LX_DRIVES:-};" in
  *";H="*) ;;
  *) export LX_DRIVES="${LX_DRIVES:+$LX_DRIVES;}H=$user_dir/KLASSE" ;;
esac
mkdir -p -- "$user_dir/KLASSE"
("$program_dir/lernox-klasse" klasse holen && "$program_dir/lernox-klasse" abgeben --nur-senden) \
  >/dev/null 2>&1 &
# The program runs as a child of this launcher, which passes on the signals to end it, so that it
# gets the terminal's standard input as it would otherwise (fd 3).
exec 3<&0
"$user_dir/LERNOX.EXE" <&3 3<&- &
program=$!
exec 3<&-
trap 'kill -TERM "$program" 2>/dev/null' TERM
trap 'kill -HUP "$program" 2>/dev/null' HUP
trap 'kill -INT "$program" 2>/dev/null' INT
status=0
while :; do
  wait "$program" && status=0 || status=$?
  kill -0 "$program" 2>/dev/null || break
done
setsid -f "$program_dir/lernox-klasse" abgeben >/dev/null 2>&1 </dev/null || :
exit "$status"
