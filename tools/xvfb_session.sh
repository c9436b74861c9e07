# A private X server for the scripts that run windows (the window tests and the window
# benchmarks), sourced by them. Sourcing forgets the DISPLAY the script inherited, so that no
# window, input or probe of the script reaches a server that is not its own; xvfb_start starts
# Xvfb on a display number that the server picks free itself (-displayfd) and exports DISPLAY.
# -noreset keeps the server as it is when its last client goes: a reset between two runs breaks
# the connection of the next client while it comes.
# Usage: . tools/xvfb_session.sh; xvfb_start DIR [WIDTHxHEIGHT] (default 1024x768); the server's
# log is DIR/xvfb.log and its process xvfb_pid. Returns 1, with the log on stderr, when no server
# came up within 10 s.
unset DISPLAY
xvfb_pid=""

xvfb_start() {
  Xvfb -displayfd 3 -noreset -screen 0 "${2:-1024x768}x24" -nolisten tcp \
    3>"$1/xvfb.display" 2>"$1/xvfb.log" &
  xvfb_pid=$!
  xvfb_tries=0
  while [ ! -s "$1/xvfb.display" ]; do
    xvfb_tries=$((xvfb_tries + 1))
    if [ $xvfb_tries -gt 200 ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
      echo "Xvfb did not start: $(cat "$1/xvfb.log")" >&2
      return 1
    fi
    sleep 0.05
  done
  DISPLAY=:$(head -n 1 "$1/xvfb.display")
  export DISPLAY
}
