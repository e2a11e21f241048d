#!/usr/bin/env bash
# Closes the game's window and waits for the game to end. A close sent while the game is busy under load can be
# lost, so it is sent again, up to twelve times five seconds apart. Fails when the game is still running after.
#   close_until_exit.sh <pid> <close_window>
pid=$1; closer=$2
for _ in $(seq 12); do
  w=$(xdotool search --pid "$pid" --name '^Quillvane$' 2>/dev/null | tail -n 1 || true)
  [ -n "$w" ] && "$closer" "$w" || true
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || exit 0; sleep 0.1; done
done
echo "the game did not close with its window" >&2
exit 1
