#!/usr/bin/env bash
# The real program under the test's X server: it starts with a fresh home folder, writes its preferences,
# shows a frame that is not blank, and exits with status 0 when its window is closed.
set -euo pipefail
game=$1; closer=$2
work=$(mktemp -d); trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
export HOME=$work/home SDL_AUDIODRIVER=dummy
mkdir -p "$HOME"

"$game" > "$work/out.log" 2>&1 &
pid=$!

window=""
for _ in $(seq 100); do
  window=$(xdotool search --pid "$pid" --name '^Quillvane$' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no window"; cat "$work/out.log"; exit 1; }
sleep 2
# The window may be made again while the game applies its display settings: take the one there now.
window=$(xdotool search --pid "$pid" --name '^Quillvane$' | tail -n 1)

import -window "$window" "$work/shot.png"
mean=$(convert "$work/shot.png" -format '%[fx:mean]' info:)
echo "screenshot mean intensity: $mean"
awk -v m="$mean" 'BEGIN { exit !(m > 0.02) }' || { echo "the frame is blank"; exit 1; }

[ -s "$HOME/.quillvane/settings.ini" ] || { echo "settings.ini was not written"; exit 1; }

"$closer" "$window"
status=0
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
wait "$pid" || status=$?
cat "$work/out.log"
echo "exit status: $status"
[ "$status" -eq 0 ]
