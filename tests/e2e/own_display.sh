#!/usr/bin/env bash
# Runs a command under an X server of its own, so a run that types keys into the focused window or finds a window
# by its title shares the screen with nobody and can run beside the others. The server picks a free display
# number itself (-displayfd), which two runs starting at once cannot both take.
#   own_display.sh <command> [arguments...]
set -euo pipefail
work=$(mktemp -d)
xpid=""
trap '[ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xpid=$!
for _ in $(seq 300); do
  [ -s "$work/display" ] && break
  kill -0 "$xpid" 2>/dev/null || { cat "$work/xvfb.log"; echo "own_display: the X server did not start"; exit 1; }
  sleep 0.1
done
[ -s "$work/display" ] || { cat "$work/xvfb.log"; echo "own_display: the X server gave no display in 30 s"; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
status=0
"$@" || status=$?
exit "$status"
