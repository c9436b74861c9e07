#!/bin/sh
# The SDL2 back end under a real X server (Xvfb). "window": real X input (a click, typed text with
# an umlaut, F1, Esc) into the probe's window, whose screenshots must equal the headless back end's
# shots of the same input pixel for pixel at scale 1; while an external program runs the window
# shows the text screen and takes a close, which ends the probe afterwards; SIGTERM and SIGINT end
# it with status 0.
# "fullscreen": under a window manager Alt+Enter makes the window cover the screen with the picture
# at twice its size, centred on black; Alt+Enter again gives back the 640x480 window.
# "laptop": the program on a 1366x768 screen, too small for twice the picture: its window is
# 640x480; Alt+Enter fills the largest 4:3 area, 1024x768 between black bars, with the picture's
# flat areas in their colours, and a click on a button there hits it (the file dialog opens as the
# headless back end shows it). LX_SCALE=1.5 is refused with a line on standard error.
# "audio": the probe's 440 Hz tone through SDL's disk audio driver, frequency checked from samples.
# "loss": the program itself, in a copy of the staged installation, ends with the end lines of its
# run log when its window is destroyed from outside (status 0), on SIGHUP (status 0) and when the
# X server goes away (status 1 and a message on stderr), then also while a print command hangs,
# whose processes (a script and its sleep) are all stopped.
# "learning": the program on a one-record library, worked with real X input: after the editor
# has returned, one click on "Bibliothek lernen" starts learning; Enter, Enter and a
# blank typed on the main menu, which reads no keys, do not answer the first question, so the
# right answer is counted right.
# "typing": answers holding €, „ and – typed with real X keys into the program are judged right
# against a UTF-8 library's answers.
# "pages": the file dialog's ▼ and ▲ clicked with the pointer kept still afterwards, and the key
# Down held down: the window shows each new page as the headless back end does.
# "speech": the program learning with every speech switch on, its voice through SDL's disk audio
# driver: an answer typed with real X input while the question is spoken arrives whole (it is
# counted right), and the captured samples hold speech from before the typing ended until after.
# "editor": the program with no terminal (input /dev/null, as from a desktop's menu) under a window
# manager, its editor nano: "Bibliothek editieren" opens nano in an xterm (as x-terminal-emulator),
# while the window's text screen names the editor and the library; a record typed into nano there
# and saved gives the panel the new count. Every screen equals the headless back end's.
# "scale": LX_SCALE=3 on a 1600x1200 screen, too large for it, gives a window of scale 2, centred
# and wholly on the screen.
# "seconds": a loop that waits for input and reads the time of day sees each second arrive, one at a
# time, each at the end of one sleep, over ten seconds.
# "held": clicks that arrive in one batch: a one-second wait that reads no mouse sleeps while the
# release is held back (it polls a handful of times, not in a loop), two clicks reach the program
# as four changes of the buttons, and a key typed behind a held release ends a wait at once.
# Usage: sdl_xvfb_test.sh window PROBE X_HELPER | fullscreen PROBE X_HELPER | audio PROBE
#        | loss PROGRAM STAGED_INSTALLATION | learning PROGRAM STAGED_INSTALLATION
#        | speech PROGRAM STAGED_INSTALLATION | typing PROGRAM STAGED_INSTALLATION
#        | pages PROGRAM STAGED_INSTALLATION
#        | seconds PROBE | held PROBE | scale PROBE | editor PROGRAM STAGED_INSTALLATION
#        | laptop PROGRAM STAGED_INSTALLATION
set -u
mode=$1
probe=$2
x_helper=${3:-}
# In sanitizer builds: what the host's libraries hold until exit is not ours to report.
LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export LSAN_OPTIONS
work=$(mktemp -d)
. "$(dirname "$0")/../../tools/xvfb_session.sh"
wm_pid=""
probe_pid=""

cleanup() {
  [ -n "$probe_pid" ] && kill "$probe_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Starts a server of its own (the screen size defaults to 1024x768) and sets DISPLAY.
start_xvfb() {
  xvfb_start "$work" "$@" || fail "no X server"
}

# Starts a window manager on the display and waits until it manages windows. Openbox names itself
# on the root window before it takes map requests, and a window mapped in between is never shown;
# the command given to --startup runs only when it has started.
start_window_manager() {
  openbox --sm-disable --startup "touch $work/wm.started" >"$work/wm.log" 2>&1 &
  wm_pid=$!
  tries=0
  until [ -e "$work/wm.started" ]; do
    tries=$((tries + 1))
    [ $tries -gt 200 ] && fail "the window manager did not start: $(cat "$work/wm.log")"
    sleep 0.05
  done
}

# Sets window_x, window_y (on the screen), window_width and window_height. Unlike xdotool,
# xwininfo gives the right position when a window manager has put a frame around the window.
window_geometry() {
  eval "$(xwininfo -id "$window" | awk -F: '
    /Absolute upper-left X/ { print "window_x=" $2 }
    /Absolute upper-left Y/ { print "window_y=" $2 }
    /Width/ { print "window_width=" $2 } /Height/ { print "window_height=" $2 }' | tr -d ' ')"
}

# Waits until the window has the size and place WxH+X+Y (up to 5 s): a window manager may resize
# and move a window in two steps.
expect_window_geometry() {
  tries=0
  while :; do
    window_geometry
    [ "${window_width}x${window_height}+${window_x}+${window_y}" = "$1" ] && return 0
    tries=$((tries + 1))
    [ $tries -gt 50 ] &&
      fail "$2: window is ${window_width}x${window_height}+${window_x}+${window_y}, not $1"
    sleep 0.1
  done
}

# Starts the probe in its window at scale $scale (default 1) and sets window and its geometry.
start_probe() {
  size=$((640 * ${scale:-1}))x$((480 * ${scale:-1}))
  LX_SCALE=${scale:-1} "$probe" "$@" >"$work/probe.log" 2>&1 &
  probe_pid=$!
  window=$(xdotool search --sync --onlyvisible --name '^LERNOX-PRO$' | head -n 1)
  [ -n "$window" ] || fail "no window"
  window_geometry
  [ "${window_width}x${window_height}" = "$size" ] ||
    fail "window is ${window_width}x${window_height}, not $size"
  xdotool windowfocus --sync "$window"
}

expect_exit() {
  wait "$probe_pid"
  status=$?
  probe_pid=""
  [ "$status" = 0 ] || fail "$1: exit status $status, expected 0 ($(cat "$work/probe.log"))"
}

# Raw RGB bytes of an image (optionally a region "WxH+X+Y" of it).
raw_rgb() {
  if [ $# -gt 2 ]; then
    stream -map rgb -storage-type char -extract "$3" "$1" "$2"
  else
    stream -map rgb -storage-type char "$1" "$2"
  fi
}

# Pixels of two raw 640-wide RGB files that differ outside the 16x16 box at (mask_x, mask_y).
differing_pixels() {
  cmp -l "$1" "$2" | awk -v mx="$3" -v my="$4" '
    { p = int(($1 - 1) / 3); x = p % 640; y = int(p / 640)
      if (x < mx || x >= mx + 16 || y < my || y >= my + 16) seen[p] = 1 }
    END { n = 0; for (p in seen) n++; print n }'
}

# The R,G,B of one pixel of a raw RGB file 640 (or the given width) wide. Arguments: file, x, y.
pixel_at() {
  od -An -v -tu1 -j $((($3 * ${4:-640} + $2) * 3)) -N 3 "$1" | tr -s ' ' | sed 's/^ //;s/ /,/g'
}

# Takes screenshots of the window until the region matches the headless shot (up to 5 s).
# Arguments: headless png, region of the window, mask x, mask y, name.
expect_window_equals() {
  raw_rgb "$1" "$work/expected.rgb"
  tries=0
  while :; do
    xwd -id "$window" -silent >"$work/window.xwd"
    raw_rgb "$work/window.xwd" "$work/window.rgb" "$2"
    if [ "$(stat -c %s "$work/window.rgb")" = "$(stat -c %s "$work/expected.rgb")" ]; then
      different=$(differing_pixels "$work/expected.rgb" "$work/window.rgb" "$3" "$4")
      [ "$different" = 0 ] && return 0
    else
      different="size differs"
    fi
    tries=$((tries + 1))
    if [ $tries -gt 50 ]; then
      cp "$work/window.xwd" "/tmp/sdl_xvfb_$5.xwd"
      cp "$1" "/tmp/sdl_xvfb_$5.expected.png"
      fail "$5: window differs from the headless shot ($different pixels; /tmp/sdl_xvfb_$5.xwd)"
    fi
    sleep 0.1
  done
}

# Waits (up to 5 s) until the server shows the pointer's cursor at X,Y (anywhere for "- -"), SIZE
# pixels square with its hot spot at the tip, the tip black and the inside white. Arguments: x,
# y, size, name.
expect_cursor() {
  tries=0
  while :; do
    cursor=$("$x_helper" cursor)
    [ "$1" = - ] && cursor="- - ${cursor#* * }"
    [ "$cursor" = "$1 $2 $3 $3 0 0 ff000000 ffffffff" ] && return 0
    tries=$((tries + 1))
    [ $tries -gt 50 ] && fail "$4: the cursor is \"$cursor\", not the pointer at $1,$2 of size $3"
    sleep 0.1
  done
}

# Waits until the probe has drawn its picture (and so has caught the signals).
wait_for_picture() {
  tries=0
  while :; do
    xwd -id "$window" -silent >"$work/window.xwd"
    raw_rgb "$work/window.xwd" "$work/window.rgb"
    [ "$(pixel_at "$work/window.rgb" 5 5)" = "24,49,162" ] && return 0
    tries=$((tries + 1))
    [ $tries -gt 50 ] && fail "the probe's picture did not appear"
    sleep 0.1
  done
}

window_test() {
  start_xvfb 1600x1000
  cat >"$work/script" <<EOF
click 100 100
type Aä1
shot $work/graphics.png
key F1
shot $work/text.png
key Esc
EOF
  cat >"$work/script2" <<EOF
key F2
shot $work/external.png
quit
EOF
  LX_HEADLESS=$work/script "$probe" >"$work/headless.log" 2>&1 ||
    fail "headless run: $(cat "$work/headless.log")"
  LX_HEADLESS=$work/script2 "$probe" >"$work/headless.log" 2>&1 ||
    fail "headless run: $(cat "$work/headless.log")"

  # The umlaut gets a key of its own (see x_helper).
  "$x_helper" bind adiaeresis || fail "cannot bind the umlaut to a key"
  start_probe
  xdotool mousemove --sync $((window_x + 100)) $((window_y + 100)) click 1
  xdotool type --delay 30 'Aä1'
  expect_window_equals "$work/graphics.png" 640x480+0+0 100 100 graphics
  # The pointer is the window system's cursor, tip black at the hot spot, white inside; the
  # picture holds no pointer, and moving it changes no frame while the cursor follows.
  expect_cursor $((window_x + 100)) $((window_y + 100)) 16 pointer
  cp "$work/window.rgb" "$work/before_motion.rgb"
  xdotool mousemove --sync $((window_x + 300)) $((window_y + 200))
  expect_cursor $((window_x + 300)) $((window_y + 200)) 16 "moved pointer"
  sleep 0.2
  xwd -id "$window" -silent >"$work/window.xwd"
  raw_rgb "$work/window.xwd" "$work/window.rgb" 640x480+0+0
  cmp -s "$work/before_motion.rgb" "$work/window.rgb" || fail "moving the pointer changed the frame"

  xdotool key F1
  expect_window_equals "$work/text.png" 640x400+0+40 640 0 text
  raw_rgb "$work/window.xwd" "$work/bar.rgb" 640x40+0+0
  [ "$(tr -d '\000' <"$work/bar.rgb" | wc -c)" = 0 ] || fail "letterbox bar above the text not black"
  xdotool key Escape
  expect_exit "Esc"

  # The external program runs 2 s; meanwhile the window shows the text screen and a close waits
  # for the probe's next poll after it.
  start_probe
  wait_for_picture
  xdotool key F2
  expect_window_equals "$work/external.png" 640x400+0+40 640 0 external
  "$x_helper" close "$window" || fail "cannot send the close request"
  expect_exit "close during the external program"

  for signal in TERM INT; do
    start_probe
    wait_for_picture
    kill -s $signal "$probe_pid"
    expect_exit "SIG$signal"
  done
  # At scale 2 each key's change alone goes to the window, scaled by the renderer: the picture is
  # the headless one doubled.
  raw_rgb "$work/graphics.png" "$work/graphics.rgb"
  scale=2 start_probe
  xdotool mousemove --sync $((window_x + 200)) $((window_y + 200)) click 1
  xdotool type --delay 30 'Aä1'
  expect_scaled_window_equals "$work/graphics.rgb" 1280x960+0+0 2 "scale 2"
  xdotool key Escape
  expect_exit "Esc at scale 2"
  echo "PASS: window equals the headless shots at scale 1 and 2; Esc, close, SIGTERM and SIGINT end with status 0"
}

# Takes screenshots of the window until the region, scaled down by the factor, equals the raw
# 640x480 RGB file (up to 5 s). Arguments: raw file, region, factor, name.
expect_scaled_window_equals() {
  tries=0
  while :; do
    xwd -id "$window" -silent >"$work/window.xwd"
    convert "$work/window.xwd" -crop "$2" +repage -sample "$((100 / $3))%" rgb:"$work/scaled.rgb"
    cmp -s "$1" "$work/scaled.rgb" && return 0
    tries=$((tries + 1))
    if [ $tries -gt 50 ]; then
      cp "$work/window.xwd" "/tmp/sdl_xvfb_$4.xwd"
      fail "$4: the window's picture is not the windowed one scaled by $3 (/tmp/sdl_xvfb_$4.xwd)"
    fi
    sleep 0.1
  done
}

fullscreen_test() {
  command -v openbox >/dev/null || { echo "SKIP: no window manager (openbox)"; exit 77; }
  # 1400x960 holds the picture twice over (1280x960) with bars of 60 at the sides.
  start_xvfb 1400x960
  start_window_manager
  start_probe
  xdotool windowactivate --sync "$window"
  # Where the window manager has put the window, which it gives back after fullscreen.
  window_geometry
  windowed=640x480+$window_x+$window_y
  # The pointer is the window system's cursor, drawn at the picture's scale.
  xdotool mousemove --sync $((window_x + 600)) $((window_y + 440))
  wait_for_picture
  cp "$work/window.rgb" "$work/windowed.rgb"
  expect_cursor $((window_x + 600)) $((window_y + 440)) 16 "windowed pointer"

  xdotool key alt+Return
  expect_window_geometry 1400x960+0+0 "Alt+Enter"
  xdotool mousemove --sync $((60 + 2 * 600)) $((2 * 440))
  expect_scaled_window_equals "$work/windowed.rgb" 1280x960+60+0 2 fullscreen
  # Where the pointer lands after the switch is the window manager's affair.
  expect_cursor - - 32 "fullscreen pointer"
  raw_rgb "$work/window.xwd" "$work/full.rgb"
  # The picture's white frame is two pixels wide at its corner, inside it the blue; around it black.
  [ "$(pixel_at "$work/full.rgb" 61 1 1400)" = "255,255,255" ] ||
    fail "picture corner not at 60,0 scaled by 2"
  [ "$(pixel_at "$work/full.rgb" 62 2 1400)" = "24,49,162" ] ||
    fail "picture not scaled by 2 at its corner"
  for bar in 59,0 1340,500 0,959 1399,959; do
    colour=$(pixel_at "$work/full.rgb" "${bar%,*}" "${bar#*,}" 1400)
    [ "$colour" = "0,0,0" ] || fail "letterbox pixel $bar is $colour, not black"
  done

  xdotool key alt+Return
  expect_window_geometry "$windowed" "Alt+Enter again"
  xdotool mousemove --sync $((window_x + 600)) $((window_y + 440))
  expect_scaled_window_equals "$work/windowed.rgb" 640x480+0+0 1 windowed
  expect_cursor - - 16 "pointer windowed again"
  xdotool key Escape
  expect_exit "Esc"
  echo "PASS: Alt+Enter fills the screen with the picture scaled by 2 on black, then gives 640x480"
}

laptop_test() {
  command -v openbox >/dev/null || { echo "SKIP: no window manager (openbox)"; exit 77; }
  install=$x_helper
  start_xvfb 1366x768
  start_window_manager
  mkdir "$work/start"
  printf 'shot %s\nclick 250 147\nwait 0.1\nshot %s\nquit\n' "$work/menu.png" "$work/dialog.png" \
    >"$work/script"
  rm -rf "$work/headless" && cp -R "$install" "$work/headless"
  (cd "$work/start" && LERNOX=$work/headless LX_HEADLESS=$work/script "$probe" </dev/null \
    >"$work/headless.log" 2>&1) || fail "headless run: $(cat "$work/headless.log")"
  raw_rgb "$work/menu.png" "$work/menu.rgb"
  raw_rgb "$work/dialog.png" "$work/dialog.rgb"
  rm -rf "$work/install" && cp -R "$install" "$work/install"
  LERNOX=$work/install LX_SCALE=1.5 "$probe" >"$work/program.log" 2>&1 &
  probe_pid=$!
  window=$(xdotool search --sync --onlyvisible --name '^LERNOX-PRO$' | head -n 1)
  [ -n "$window" ] || fail "no window"
  xdotool windowactivate --sync "$window"
  window_geometry
  [ "${window_width}x$window_height" = 640x480 ] || fail "window is ${window_width}x$window_height"
  grep -q 'LX_SCALE=1.5' "$work/program.log" || fail "LX_SCALE=1.5 not refused: $(cat "$work/program.log")"
  xdotool key alt+Return
  expect_window_geometry 1366x768+0+0 "Alt+Enter"
  # Points of flat areas (their neighbours of the same colour), in the picture and on the screen
  # through the transform: x 171 + 1.6 x, y 1.6 y.
  check_points() {
    tries=0
    while :; do
      xwd -id "$window" -silent >"$work/window.xwd"
      raw_rgb "$work/window.xwd" "$work/full.rgb"
      wrong=""
      for point in $2; do
        x=${point%,*} y=${point#*,}
        expected=$(pixel_at "$1" "$x" "$y")
        found=$(pixel_at "$work/full.rgb" $((171 + x * 8 / 5)) $((y * 8 / 5)) 1366)
        [ "$expected" = "$found" ] || wrong="$wrong $point:$found/$expected"
      done
      for bar in 170,384 1195,384 0,0 1365,767; do
        colour=$(pixel_at "$work/full.rgb" "${bar%,*}" "${bar#*,}" 1366)
        [ "$colour" = "0,0,0" ] || wrong="$wrong bar $bar:$colour"
      done
      [ -z "$wrong" ] && return 0
      tries=$((tries + 1))
      [ $tries -gt 50 ] && fail "$3:$wrong"
      sleep 0.1
    done
  }
  check_points "$work/menu.rgb" "320,100 50,300 500,405 150,270" "full screen"
  # "Bibliothek laden" at (250, 147) of the picture.
  xdotool mousemove --sync $((171 + 250 * 8 / 5)) $((147 * 8 / 5)) click 1
  check_points "$work/dialog.rgb" "320,100 50,300 250,220 150,270" "the click on Bibliothek laden"
  kill -s TERM "$probe_pid"
  expect_end_lines "SIGTERM in full screen" 0
  echo "PASS: full screen on 1366x768 fills 1024x768, and a click there hits its button"
}

audio_test() {
  start_xvfb
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/tone.raw LX_SCALE=1 "$probe" tone \
    >"$work/probe.log" 2>&1 || fail "tone run: $(cat "$work/probe.log")"
  [ -s "$work/tone.raw" ] || fail "no samples captured"
  # 16-bit mono at 48 kHz: rising zero crossings give the frequency, the sounding span the length.
  result=$(od -An -v -td2 -w2 "$work/tone.raw" | awk '
    { n++; v = $1
      if (v != 0) { if (!first) first = n; last = n }
      if (prev <= 0 && v > 0) { rises++; if (!r0) r0 = n; r1 = n }
      prev = v }
    END { if (rises < 2) { print "0 0"; exit }
          printf "%.2f %.1f\n", (rises - 1) * 48000 / (r1 - r0), (last - first + 1) / 48 }')
  freq=${result% *}
  length_ms=${result#* }
  awk -v f="$freq" -v l="$length_ms" 'BEGIN { exit !(f > 439 && f < 441 && l > 540 && l < 560) }' ||
    fail "tone is $freq Hz for $length_ms ms, expected 440 Hz for 549 ms"
  echo "PASS: $freq Hz for $length_ms ms"
}

# Runs the program in a fresh copy of the installation (with $work/settings as its LERNOX.SET
# when there is one) until its window shows and the run log has its start lines.
start_program() {
  rm -rf "$work/install"
  cp -R "$install" "$work/install"
  [ -e "$work/settings" ] && cp "$work/settings" "$work/install/LERNOX.SET"
  LERNOX=$work/install LX_SCALE=1 "$probe" >"$work/program.log" 2>&1 &
  probe_pid=$!
  window=$(xdotool search --sync --onlyvisible --name '^LERNOX-PRO$' | head -n 1)
  [ -n "$window" ] || fail "no window"
  tries=0
  until grep -q 'Start der Sitzung um' "$work/install/LERNOX.LOG" 2>/dev/null; do
    tries=$((tries + 1))
    [ $tries -gt 100 ] && fail "no start lines in the run log"
    sleep 0.05
  done
}

# Waits for the program's end and checks its status and the end lines of the run log.
expect_end_lines() {
  wait "$probe_pid"
  status=$?
  probe_pid=""
  [ "$status" = "$2" ] || fail "$1: exit status $status, expected $2 ($(cat "$work/program.log"))"
  tail -n 3 "$work/install/LERNOX.LOG" | tr -d '\r' >"$work/end.txt"
  sed -n 1p "$work/end.txt" | grep -q '^Ende der Sitzung am: ' &&
    sed -n 2p "$work/end.txt" | grep -q '^Ende der Sitzung um: ' &&
    sed -n 3p "$work/end.txt" | grep -q '^========================================$' ||
    fail "$1: the run log does not end with the end lines: $(cat "$work/end.txt")"
}

loss_test() {
  install=$x_helper
  start_xvfb
  start_program
  xdotool windowclose "$window"
  expect_end_lines "window destroyed" 0
  start_program
  kill -s HUP "$probe_pid"
  expect_end_lines "SIGHUP" 0
  start_program
  kill "$xvfb_pid"
  xvfb_pid=""
  expect_end_lines "X server gone" 1
  grep -q 'connection to the X server was lost' "$work/program.log" ||
    fail "no message on the lost connection: $(cat "$work/program.log")"

  # A print command that hangs, a script whose child sleeps: the lost X server ends the program
  # and stops the command with every process it started. The new server writes its display
  # into a folder of its own.
  mkdir "$work/server2"
  xvfb_start "$work/server2" || fail "no second X server"
  mkdir "$work/drive"
  printf 'Englisch\r\n(\r\nHaus\r\n#\r\nhouse\r\n)\r\n' >"$work/drive/L.BIB"
  printf '#!/bin/sh\necho $$ >%s.new && mv %s.new %s\nsleep 600\necho done\n' \
    "$work/print.pid" "$work/print.pid" "$work/print.pid" >"$work/print.sh"
  chmod +x "$work/print.sh"
  LX_DRIVES="D=$work/drive"
  LX_PRINTER="|$work/print.sh"
  export LX_DRIVES LX_PRINTER
  start_program
  window_geometry
  load_first_library
  click_at 250 207
  tries=0
  until [ -s "$work/print.pid" ]; do
    tries=$((tries + 1))
    [ $tries -gt 100 ] && fail "the print command did not start"
    sleep 0.1
  done
  group=$(cat "$work/print.pid")
  [ "$(group_members "$group" | wc -l)" = 2 ] ||
    fail "not the print command and its sleep: $(ps -e -o pid,pgid,stat,args)"
  kill "$xvfb_pid"
  xvfb_pid=""
  expect_end_lines "X server gone while printing" 1
  tries=0
  while [ -n "$(group_members "$group")" ]; do
    tries=$((tries + 1))
    [ $tries -gt 100 ] && fail "processes of the print command still run: $(group_members "$group")"
    sleep 0.1
  done
  echo "PASS: a destroyed window, SIGHUP and a lost X server write the end lines;" \
    "the lost server stops a print command's whole group"
}

# The processes of process group $1 that have not ended, one pid a line.
group_members() {
  ps -e -o pgid=,stat=,pid= | awk -v group="$1" '$1 == group && $2 !~ /^Z/ { print $3 }'
}

# Clicks at X,Y of the program's screen.
click_at() {
  xdotool mousemove --sync $((window_x + $1)) $((window_y + $2)) click 1
}

# Waits until the message line at (10, 220) has come up and gone again (up to 10 s).
wait_for_message() {
  seen=""
  tries=0
  while :; do
    xwd -id "$window" -silent >"$work/window.xwd"
    raw_rgb "$work/window.xwd" "$work/window.rgb" 640x480+0+0
    if [ "$(pixel_at "$work/window.rgb" 13 223)" != 0,0,0 ]; then
      seen=1
    elif [ -n "$seen" ]; then
      return 0
    fi
    tries=$((tries + 1))
    [ $tries -gt 100 ] && fail "$1: the message line did not come and go"
    sleep 0.1
  done
}

# Bibliothek laden: drive D:, the first row, OK; then waits for the check's message.
load_first_library() {
  for point in "250 147" "330 205" "150 163" "250 263"; do
    sleep 0.3
    click_at $point
  done
  wait_for_message "loading"
}

# Waits until the run log has a line beginning with the text (up to 10 s).
wait_for_log_line() {
  tries=0
  until tr -d '\r' <"$work/install/LERNOX.LOG" | grep -q "^$1"; do
    tries=$((tries + 1))
    [ $tries -gt 100 ] && fail "$2"
    sleep 0.1
  done
}

learning_test() {
  install=$x_helper
  start_xvfb
  mkdir "$work/drive"
  printf 'Englisch\r\n(\r\nHaus\r\n#\r\nhouse\r\n)\r\n' >"$work/drive/L.BIB"
  LX_DRIVES="D=$work/drive"
  export LX_DRIVES
  # An editor that takes a while, as a person does: the button goes up while it runs.
  printf '#!/bin/sh\nsleep 0.5\n' >"$work/edit.sh"
  chmod +x "$work/edit.sh"
  # Mode 1, no pictures, melodies or correct-answer window, the question shown for ever.
  printf '%s\r\n' 1 "" AUS GESICHT GESICHT AUS 0 DAUER AUS "C:$work/edit.sh" "" "" "" "" "" "" \
    "" "" "" "" >"$work/settings"
  start_program
  window_geometry
  xdotool windowfocus --sync "$window"

  load_first_library
  # Bibliothek editieren: the check runs again when the editor has ended.
  click_at 250 187
  wait_for_message "editing"
  xdotool key Return Return space
  click_at 250 167
  wait_for_log_line "Bibliothek: " "the first click after the editor did not start learning"
  xdotool type house
  xdotool key Return
  wait_for_log_line "Falsch " "the round did not end"
  tr -d '\r' <"$work/install/LERNOX.LOG" | grep -q '^Richtig    : 1$' &&
    tr -d '\r' <"$work/install/LERNOX.LOG" | grep -q '^Falsch     : 0$' ||
    fail "the round was not counted right: $(tr -d '\r' <"$work/install/LERNOX.LOG" | tail -n 5)"
  kill -s TERM "$probe_pid"
  expect_end_lines "SIGTERM after the round" 0
  echo "PASS: one click learns after the editor; keys typed on the menu answer nothing"
}

# Answers of a UTF-8 library that hold characters code page 437 lacks, typed with real X keys
# (xdotool maps each to a key of its own): each is judged right.
typing_test() {
  install=$x_helper
  start_xvfb
  mkdir "$work/drive"
  printf 'Preise\n(\nKaffee\n#\n3 €\n)\n(\nGruß\n#\n„Hallo“\n)\n(\nStrecke\n#\nA – B\n)\n' \
    >"$work/drive/L.BIB"
  LX_DRIVES="D=$work/drive"
  export LX_DRIVES
  printf '%s\r\n' 1 "" AUS GESICHT GESICHT AUS 0 DAUER AUS "" "" "" "" "" "" "" "" "" "" "" \
    >"$work/settings"
  start_program
  window_geometry
  xdotool windowfocus --sync "$window"
  load_first_library
  click_at 250 167
  wait_for_log_line "Bibliothek: " "learning did not start"
  # Each answer is typed once the one before is judged (its line in the learning history) and the
  # next question had time to come: keys typed before it are flushed, as the round does.
  judged=0
  for answer in "3 €" "„Hallo“" "A – B"; do
    xdotool type --delay 30 "$answer"
    xdotool key Return
    judged=$((judged + 1))
    tries=0
    until [ "$(grep -c '^antwort,' "$work/install/VERLAUF.CSV" 2>/dev/null)" -ge "$judged" ]; do
      tries=$((tries + 1))
      [ $tries -gt 200 ] && fail "answer $judged was not judged"
      sleep 0.05
    done
    sleep 0.3
  done
  wait_for_log_line "Falsch " "the round did not end"
  tr -d '\r' <"$work/install/LERNOX.LOG" | grep -q '^Richtig    : 3$' ||
    fail "the typed answers were not all right: $(tr -d '\r' <"$work/install/LERNOX.LOG" | tail -n 5)"
  kill -s TERM "$probe_pid"
  expect_end_lines "SIGTERM after the round" 0
  echo "PASS: €, „ and – typed with X keys equal the library's answers"
}

# The file dialog's pages turned with real clicks on ▼ and ▲, the pointer still after each: the
# window shows each new page, as the headless shot of the same clicks does, without the pointer
# moving again.
pages_test() {
  install=$x_helper
  start_xvfb
  mkdir "$work/drive" "$work/start"
  for n in $(seq 10 89); do
    printf 'G\r\n(\r\nq\r\n#\r\na\r\n)\r\n' >"$work/drive/L$n.BIB"
  done
  # Ten pages of eight: ▼ nine times, then ▲ twice.
  {
    printf 'click 250 147\nclick 330 205\nwait 0.1\nshot %s\n' "$work/page1.png"
    for page in 2 3 4 5 6 7 8 9 10; do
      printf 'click 115 280\nwait 0.1\nshot %s\n' "$work/page$page.png"
    done
    printf 'click 115 263\nwait 0.1\nshot %s\n' "$work/back9.png"
    printf 'click 115 263\nwait 0.1\nshot %s\n' "$work/back8.png"
    printf 'key Down\nwait 0.1\nshot %s\nquit\n' "$work/key9.png"
  } >"$work/script"
  rm -rf "$work/headless" && cp -R "$install" "$work/headless"
  (cd "$work/start" && LERNOX=$work/headless LX_HEADLESS=$work/script LX_DRIVES=D=$work/drive \
    "$probe" </dev/null >"$work/headless.log" 2>&1) || fail "headless run: $(cat "$work/headless.log")"
  LX_DRIVES="D=$work/drive"
  export LX_DRIVES
  start_program
  window_geometry
  xdotool windowfocus --sync "$window"
  click_at 250 147
  sleep 0.3
  click_at 330 205
  expect_window_equals "$work/page1.png" 640x480+0+0 640 0 "the first page"
  click_at 115 280
  expect_window_equals "$work/page2.png" 640x480+0+0 640 0 "page 2 after a click on ▼"
  # The pointer is on the button already: a click alone, as a user clicks again without moving.
  for page in 3 4 5 6 7 8 9 10; do
    xdotool click 1
    expect_window_equals "$work/page$page.png" 640x480+0+0 640 0 "page $page after a click on ▼"
  done
  click_at 115 263
  expect_window_equals "$work/back9.png" 640x480+0+0 640 0 "page 9 after a click on ▲"
  xdotool click 1
  expect_window_equals "$work/back8.png" 640x480+0+0 640 0 "page 8 after a second click on ▲"
  # A key held down, without its release or a repeat, turns the page too.
  xset r off
  xdotool keydown Down
  expect_window_equals "$work/key9.png" 640x480+0+0 640 0 "page 9 while the key Down is held"
  xdotool keyup Down
  kill -s TERM "$probe_pid"
  expect_end_lines "SIGTERM in the file dialog" 0
  echo "PASS: every page turned by a click shows without the pointer moving"
}

# The loud samples of 16-bit mono audio in file $1 within its first $2 bytes and after them.
loud_samples() {
  od -An -v -td2 -w2 "$1" 2>/dev/null | awk -v first=$(($2 / 2)) '
    { n++; if ($1 > 2000 || $1 < -2000) { if (n <= first) before++; else after++ } }
    END { printf "%d %d\n", before, after }'
}

speech_test() {
  install=$x_helper
  start_xvfb
  mkdir "$work/drive"
  answer="the quick brown fox jumps over the lazy dog 0123456789"
  printf 'Englisch\r\n(\r\n%s\r\n#\r\n%s\r\n)\r\n' \
    "Wie heißt auf Englisch: Der schnelle braune Fuchs springt über den faulen Hund, null eins zwei drei vier fünf sechs sieben acht neun?" \
    "$answer" >"$work/drive/L.BIB"
  LX_DRIVES="D=$work/drive"
  SDL_AUDIODRIVER=disk
  SDL_DISKAUDIOFILE=$work/speech.raw
  export LX_DRIVES SDL_AUDIODRIVER SDL_DISKAUDIOFILE
  # Mode 1, no pictures, melodies or correct-answer window, the question shown for ever; the
  # master switch (line 17) and the switches for the global question, question and answer on.
  printf '%s\r\n' 1 "" AUS GESICHT GESICHT AUS 0 DAUER AUS "" EIN EIN EIN "" "" "" EIN "" "" "" \
    >"$work/settings"
  start_program
  window_geometry
  xdotool windowfocus --sync "$window"
  load_first_library
  click_at 250 167
  wait_for_log_line "Bibliothek: " "learning did not start"
  # The voice may come late on a loaded machine (it yields the CPU to everything else): the typing
  # starts once it is heard, so that the keys are typed while it speaks.
  tries=0
  until [ "$(loud_samples "$work/speech.raw" 0 | cut -d' ' -f2)" -gt 1000 ]; do
    tries=$((tries + 1))
    [ $tries -gt 300 ] && fail "no speech within 30 s of learning's start"
    sleep 0.1
  done
  xdotool type --delay 15 "$answer"
  typed_bytes=$(stat -c %s "$work/speech.raw")
  xdotool key Return
  wait_for_log_line "Falsch " "the round did not end"
  tr -d '\r' <"$work/install/LERNOX.LOG" | grep -q '^Richtig    : 1$' ||
    fail "the answer typed during speech was not counted right"
  sleep 1
  kill -s TERM "$probe_pid"
  expect_end_lines "SIGTERM while speaking" 0
  # The speech's loud samples before and after the end of the typing.
  result=$(loud_samples "$work/speech.raw" "$typed_bytes")
  before=${result% *}
  after=${result#* }
  [ "$before" -gt 1000 ] && [ "$after" -gt 1000 ] ||
    fail "speech samples: $before loud ones before the typing ended, $after after"
  echo "PASS: typed during speech, counted right; $before and $after loud speech samples"
}

seconds_test() {
  start_xvfb
  LX_SCALE=1 timeout 30 "$probe" seconds >"$work/seconds.log" 2>"$work/seconds.err" ||
    fail "seconds run: $(cat "$work/seconds.log" "$work/seconds.err")"
  # Eleven changes, each count one more than the last (midnight aside), each seen in the first pass
  # of the loop after the one that saw the last: the loop slept until the change and woke for
  # nothing else. How soon a loaded machine let it run again is not the program's to answer for.
  awk 'NR > 1 {
         step = ($2 - count + 86400) % 86400
         if (step != 1) { print "the count went from " count " to " $2; bad = 1 }
         if ($3 != 1) { print "the change to " $2 " took " $3 " passes of the loop"; bad = 1 }
       }
       { count = $2; n++ }
       END { if (n != 11) { print n " changes seen"; bad = 1 } exit bad }' "$work/seconds.log" ||
    fail "seconds: $(cat "$work/seconds.log")"
  echo "PASS: ten seconds counted one by one"
}

held_test() {
  start_xvfb
  LX_SCALE=1 timeout 30 "$probe" held >"$work/held.log" 2>"$work/held.err" ||
    fail "held run: $(cat "$work/held.log" "$work/held.err")"
  # The wait's polls: the press, the sleep until the hold ends, the release, the sleep to the end;
  # a few more for the window's own events. A loop that spins polls thousands of times.
  awk '$1 == "polls" && $2 > 12 { print "the wait polled " $2 " times"; bad = 1 }
       $1 == "buttons" && $0 != "buttons 1 0 1 0" { print "the reads saw " $0; bad = 1 }
       $1 == "key" && $0 != "key 1 buttons 1" { print "after the key: " $0; bad = 1 }
       { n++ } END { if (n != 3) { print n " lines"; bad = 1 } exit bad }' "$work/held.log" ||
    fail "held: $(cat "$work/held.log")"
  echo "PASS: a held release costs a timed wait no passes, and no change of the buttons is lost"
}

editor_test() {
  for tool in openbox xterm nano; do
    command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
  done
  install=$x_helper
  nano=$(command -v nano)
  # Room beside the centred window for the terminal window.
  start_xvfb 1600x1200
  start_window_manager
  rm -rf "$work/install"
  cp -R "$install" "$work/install"
  awk -v editor="C:$nano" 'NR == 10 { printf "%s\r\n", editor; next } { print }' \
    "$install/LERNOX.SET" >"$work/install/LERNOX.SET"
  # Every run starts in the same empty folder, which the file dialog lists first.
  mkdir "$work/d" "$work/d2" "$work/bin" "$work/fake" "$work/home" "$work/start"
  printf 'Englisch\r\n(\r\nhouse\r\n#\r\nHaus\r\n)\r\n' >"$work/d/LIB.BIB"
  printf 'Englisch\r\n(\r\nhouse\r\n#\r\nHaus\r\n)\r\n(\r\nKatze\r\n#\r\ncat\r\n)\r\n' \
    >"$work/d2/LIB.BIB"
  ln -s "$(command -v xterm)" "$work/bin/x-terminal-emulator"

  # The headless screens: the file dialog's steps, the menu with the library, the text screen while
  # the editor runs (a terminal emulator that waits for that shot), and the menu with two records.
  printf '#!/bin/sh\nwhile [ ! -s %s ]; do sleep 0.05; done\n' "$work/hint.png" \
    >"$work/fake/x-terminal-emulator"
  chmod +x "$work/fake/x-terminal-emulator"
  load="click 250 147
shot $work/dialog.png
click 330 205
shot $work/drive.png
click 150 163
shot $work/chosen.png
click 250 263
wait 2"
  printf '%s\nshot %s\nclick 250 187\nshot %s\nquit\n' "$load" "$work/menu.png" "$work/hint.png" \
    >"$work/script"
  cp -R "$work/install" "$work/headless"
  (cd "$work/start" && LERNOX=$work/headless LX_HEADLESS=$work/script LX_DRIVES=D=$work/d \
    PATH=$work/fake:$PATH "$probe" </dev/null >"$work/headless.log" 2>&1) ||
    fail "headless run: $(cat "$work/headless.log")"
  printf '%s\nshot %s\nquit\n' "$load" "$work/after.png" >"$work/script2"
  rm -rf "$work/headless" && cp -R "$work/install" "$work/headless"
  (cd "$work/start" && LERNOX=$work/headless LX_HEADLESS=$work/script2 LX_DRIVES=D=$work/d2 \
    "$probe" </dev/null >"$work/headless.log" 2>&1) || fail "headless run: $(cat "$work/headless.log")"

  (cd "$work/start" && LERNOX=$work/install LX_SCALE=1 LX_DRIVES=D=$work/d HOME=$work/home \
    PATH=$work/bin:$PATH exec setsid "$probe" </dev/null >"$work/program.log" 2>&1) &
  probe_pid=$!
  window=$(xdotool search --sync --onlyvisible --name '^LERNOX-PRO$' | head -n 1)
  [ -n "$window" ] || fail "no window"
  xdotool windowactivate --sync "$window"
  window_geometry
  click_at 250 147
  expect_window_equals "$work/dialog.png" 640x480+0+0 0 0 dialog
  click_at 330 205
  expect_window_equals "$work/drive.png" 640x480+0+0 0 0 "drive D:"
  click_at 150 163
  expect_window_equals "$work/chosen.png" 640x480+0+0 0 0 "library chosen"
  click_at 250 263
  expect_window_equals "$work/menu.png" 640x480+0+0 0 0 "library loaded"
  click_at 250 187
  terminal=$(xdotool search --sync --onlyvisible --class '^XTerm$' | head -n 1)
  [ -n "$terminal" ] || fail "no terminal window"
  xdotool windowmove --sync "$terminal" 1150 0
  expect_window_equals "$work/hint.png" 640x400+0+40 640 0 "the hint while the editor runs"

  # nano in the xterm: to the end of the file, a record, write it out, leave.
  tries=0
  until pgrep -x nano -P "$(xdotool getwindowpid "$terminal")" >/dev/null; do
    tries=$((tries + 1))
    [ $tries -gt 100 ] && fail "nano does not run in the terminal window"
    sleep 0.05
  done
  sleep 0.5
  xdotool windowactivate --sync "$terminal"
  xdotool key --delay 50 ctrl+End
  for line in '(' Katze '#' cat ')'; do
    xdotool type --delay 50 "$line"
    xdotool key Return
  done
  xdotool key --delay 100 ctrl+o Return
  tries=0
  until grep -q Katze "$work/d/LIB.BIB"; do
    tries=$((tries + 1))
    [ $tries -gt 100 ] && fail "nano did not write the record: $(cat "$work/d/LIB.BIB")"
    sleep 0.05
  done
  xdotool key ctrl+x
  expect_window_equals "$work/after.png" 640x480+0+0 0 0 "the panel with two records"
  kill "$probe_pid"
  expect_exit "SIGTERM"
  echo "PASS: nano opened in an xterm while the window named it; the typed record was counted"
}

scale_test() {
  start_xvfb 1600x1200
  LX_SCALE=3 "$probe" >"$work/probe.log" 2>&1 &
  probe_pid=$!
  window=$(xdotool search --sync --onlyvisible --name '^LERNOX-PRO$' | head -n 1)
  [ -n "$window" ] || fail "no window"
  expect_window_geometry 1280x960+160+120 "LX_SCALE=3 on 1600x1200, centred"
  wait_for_picture
  xdotool windowfocus --sync "$window" key Escape
  expect_exit "Esc"
  echo "PASS: LX_SCALE=3 on 1600x1200 gives a 1280x960 window at 160,120"
}

case $mode in
  window) window_test ;;
  loss) loss_test ;;
  learning) learning_test ;;
  typing) typing_test ;;
  pages) pages_test ;;
  speech) speech_test ;;
  fullscreen) fullscreen_test ;;
  audio) audio_test ;;
  seconds) seconds_test ;;
  held) held_test ;;
  scale) scale_test ;;
  laptop) laptop_test ;;
  editor) editor_test ;;
  *) fail "unknown mode $mode" ;;
esac
