#!/usr/bin/env bash
# The real program under the test's X server, with a fresh home folder: the press-a-key screen shows its
# blinking text, a key brings the main menu whose labels are drawn in their colour, the software GL driver (where
# it is the one drawing) has started no threads of its own, the preferences are written, and the game exits with
# status 0 when its window is closed.
#   run_game_test.sh <game> <close_window> [damaged-save | dangling-save | looped-save | fifo-key-map | newer-save]
# With damaged-save the home folder starts with an unreadable "0.sav": the first key reads it, a box titled
# "Error" says where it was kept ("0.sav.damaged"), and once that box is closed the menu comes. The other modes
# start with a "0.sav" that links to a file that is gone or round in a loop, or a "keyboard.map" that is a FIFO:
# the first key reads them without waiting, the box and stderr say why, the link or FIFO is kept aside as it was,
# and the menu comes. With newer-save the "0.sav" is one a newer version wrote: the first key reads it, the box
# and stderr say where it is copied before it is saved over, and the menu comes; whatever the game writes, the
# file as it was is kept.
set -euo pipefail
game=$1; closer=$2; mode=${3:-}
work=$(mktemp -d); pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
# The game's first language follows the locale: one that asks for none (English), whatever the developer's.
export HOME=$work/home SDL_AUDIODRIVER=dummy LANG=C.UTF-8 LC_ALL=C.UTF-8
# The game itself keeps the software GL driver on its own thread (the driver's threads race on its frame fences):
# not the test run's setting, which the other display runs keep.
unset LP_NUM_THREADS
saves=$HOME/.quillvane
mkdir -p "$saves"
case $mode in
  damaged-save) printf 'not a save' > "$saves/0.sav" ;;
  dangling-save)
    ln -s "$work/unplugged/0.sav" "$saves/0.sav"
    said="Save file $saves/0.sav is damaged (it is a link to $work/unplugged/0.sav, which does not exist); kept as $saves/0.sav.damaged, starting afresh" ;;
  looped-save)
    ln -s 0.sav.a "$saves/0.sav"; ln -s 0.sav.b "$saves/0.sav.a"; ln -s 0.sav.a "$saves/0.sav.b"
    said="Save file $saves/0.sav is damaged (it is a link that leads round in a loop); kept as $saves/0.sav.damaged, starting afresh" ;;
  newer-save)
    # Version 30, then the items of 28 with every list empty, then what only that version knows of.
    { printf '\036'; head -c 242 /dev/zero; printf 'held by a newer version'; } > "$saves/0.sav"
    cp "$saves/0.sav" "$work/newer.sav"
    said="Save file $saves/0.sav was written by a newer version (format 30); read as far as this version knows, it is copied as $saves/0.sav.newer before it is first saved over" ;;
  fifo-key-map)
    mkfifo "$saves/keyboard.map"
    said="Key map $saves/keyboard.map is damaged (it is a named pipe, not a file); kept as $saves/keyboard.map.damaged, using the default keys" ;;
esac

fail() { echo "--- the game's output, its end"; tail -n 25 "$work/out.log" 2>/dev/null || true; echo "FAILED: $*"; exit 1; }

"$game" > "$work/out.log" 2>&1 &
pid=$!

# The window may be made again while the game applies its display settings: always take the one there now.
window() { xdotool search --pid "$pid" --name '^Quillvane$' 2>/dev/null | tail -n 1 || true; }

# How many pixels of the colour (#RRGGBB) lie in a corner region of the window, given as a percentage of its
# size and a gravity, e.g. `count 25x35 SouthWest FFAD3B`.
count() {
  local w; w=$(window)
  [ -n "$w" ] || { echo 0; return; }
  import -window "$w" "$work/shot.png" 2>/dev/null || { echo 0; return; }
  convert "$work/shot.png" -gravity "$2" -crop "$1%+0+0" +repage -alpha off -fill black +opaque "#$3" \
    -fill white -opaque "#$3" -format '%[fx:int(mean*w*h+0.5)]' info: 2>/dev/null || echo 0
}

# A key as the player types it: the window gets the keyboard focus (there is no window manager to give it),
# then the key goes through the X server's test extension like a real one. It is held for a quarter of a
# second: the game reads the keyboard's state once per step, and a tap shorter than a step under load is
# never seen down.
press() {
  local w; w=$(window)
  xdotool mousemove --window "$w" 20 20 windowfocus "$w" 2>/dev/null || true
  sleep 0.2
  xdotool keydown "$1"; sleep 0.25; xdotool keyup "$1"
}

# Polls until `count` reaches the minimum; fails after the timeout (seconds). Screenshots are taken as fast as
# the machine allows, so a slow start under load only takes longer.
wait_for() {  # wait_for what timeout minimum count-args...
  local what=$1 timeout=$2 minimum=$3; shift 3
  local deadline=$((SECONDS + timeout)) n=0
  while [ "$SECONDS" -lt "$deadline" ]; do
    kill -0 "$pid" 2>/dev/null || fail "the game ended while waiting for $what"
    n=$(count "$@")
    [ "$n" -ge "$minimum" ] && { echo "$what: $n pixels"; return 0; }
    sleep 0.2
  done
  fail "no $what after ${timeout}s (last count $n)"
}

# The game's message box, found by its title in the window tree (it carries no process id), closed as a window
# manager would.
close_box() {
  local box=""
  for _ in $(seq 300); do
    box=$(xwininfo -root -tree 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "Error": .*/\1/p' | head -n 1)
    [ -n "$box" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the game ended while waiting for its message box"
    sleep 0.1
  done
  [ -n "$box" ] || fail "no message box"
  "$closer" "$box"
}

menu_text=FFAD3B        # the menu labels' colour at rest
press_shadow=264F6E     # the shadow of the press-a-key text

for _ in $(seq 900); do [ -n "$(window)" ] && break; kill -0 "$pid" 2>/dev/null || fail "the game ended before its window showed"; sleep 0.1; done
[ -n "$(window)" ] || fail "no window after 90 s"

# The press-a-key screen, with its text (it blinks: half a second on, half off) and no menu yet.
wait_for "press-a-key text" 60 20 100x35 South "$press_shadow"
[ "$(count 30x35 SouthWest "$menu_text")" -eq 0 ] || fail "menu labels before any key was pressed"

# A key brings the menu once the wipe has covered the screen; a key lost while the window was busy is sent
# again.
shown=""
for attempt in 1 2 3; do
  press Return
  if [ -n "$mode" ] && [ "$attempt" = 1 ]; then close_box; fi
  deadline=$((SECONDS + 15))
  while [ "$SECONDS" -lt "$deadline" ]; do
    [ "$(count 30x35 SouthWest "$menu_text")" -ge 200 ] && { shown=yes; break; }
    kill -0 "$pid" 2>/dev/null || fail "the game ended after a key"
    sleep 0.2
  done
  [ -n "$shown" ] && break
done
[ -n "$shown" ] || fail "the menu did not appear after a key"
echo "menu labels: $(count 30x35 SouthWest "$menu_text") pixels"
# By the menu the window has drawn for seconds: the software driver has had every chance to start its threads
# (named llvmpipe-N), and must have started none.
driver_threads=$(cat /proc/"$pid"/task/*/comm 2>/dev/null | grep -c '^llvmpipe' || true)
[ "$driver_threads" -eq 0 ] || fail "the software GL driver draws with $driver_threads threads of its own"
echo "the software GL driver draws on the game's thread"

[ -s "$saves/settings.ini" ] || fail "settings.ini was not written"
case $mode in
  damaged-save)
    [ -f "$saves/0.sav.damaged" ] || fail "the damaged save was not kept aside"
    grep -q "0.sav" "$work/out.log" || fail "the damaged save was not reported" ;;
  dangling-save | looped-save | fifo-key-map | newer-save)
    grep -qF "$said" "$work/out.log" || fail "stderr does not say: $said" ;;
esac
# The link or the FIFO as it was, whatever the game wrote since: no save replaced it, nothing was made where it led.
# The newer version's file is still in its place, or copied aside whole before a save replaced it.
kept_as_made() {
  case $mode in
    newer-save) cmp -s "$saves/0.sav" "$work/newer.sav" || cmp -s "$saves/0.sav.newer" "$work/newer.sav" ;;
    dangling-save) [ "$(readlink "$saves/0.sav.damaged")" = "$work/unplugged/0.sav" ] && [ ! -e "$work/unplugged" ] ;;
    looped-save) [ "$(readlink "$saves/0.sav.damaged")" = 0.sav.a ] && [ "$(readlink "$saves/0.sav.a")" = 0.sav.b ] ;;
    fifo-key-map) [ -p "$saves/keyboard.map.damaged" ] ;;
  esac
}
kept_as_made || fail "what stood in the file's place was not kept as it was"

"$(dirname "$0")/close_until_exit.sh" "$pid" "$closer" || fail "the game did not close with its window"
status=0
wait "$pid" || status=$?
pid=""
cat "$work/out.log"
echo "exit status: $status"
kept_as_made || fail "what stood in the file's place was not kept once the game had ended"
[ "$status" -eq 0 ]
