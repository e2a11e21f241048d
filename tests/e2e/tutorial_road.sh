#!/usr/bin/env bash
# A new save's first steps in the tutorial, played with keys on the real program under the test's X server: the
# arrival covers the room and then shows it, the drone greets the player in the conversation box (nobody moves
# while it talks), a click closes the box, and the walk east into the jumping room brings up the jump panel at
# the right edge with its keys.
#   tutorial_road.sh <game> <close_window>    (QV_TALK_SHOTS=<prefix> keeps the pictures)
set -euo pipefail
game=$1; closer=$2
work=$(mktemp -d); pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
export HOME=$work/home SDL_AUDIODRIVER=dummy LANG=C.UTF-8
mkdir -p "$HOME/.quillvane"

fail() {
  echo "--- the game's output, its end"; tail -n 25 "$work/out.log" 2>/dev/null || true
  echo "FAILED: $*"
  [ -n "${QV_TALK_SHOTS:-}" ] && cp "$work/shot.png" "$QV_TALK_SHOTS.failed.png" 2>/dev/null
  exit 1
}
keep() { [ -n "${QV_TALK_SHOTS:-}" ] && cp "$work/shot.png" "$QV_TALK_SHOTS.$1.png" || true; }

"$game" -noSound > "$work/out.log" 2>&1 &
pid=$!

window() { xdotool search --pid "$pid" --name '^Quillvane$' 2>/dev/null | tail -n 1 || true; }
shoot() { local w; w=$(window); [ -n "$w" ] && import -window "$w" "$work/shot.png" 2>/dev/null; }
pixels() {  # pixels colour [region WxH+X+Y]
  local crop=(); [ -n "${2:-}" ] && crop=(-crop "$2" +repage)
  convert "$work/shot.png" "${crop[@]}" -alpha off -fill black +opaque "#$1" -fill white -opaque "#$1" \
    -format '%[fx:int(mean*w*h+0.5)]' info: 2>/dev/null || echo 0
}
box() {  # box colour: "X Y W H" of its pixels, or nothing
  [ "$(pixels "$1")" -gt 0 ] || return 0
  convert "$work/shot.png" -alpha off -fill black +opaque "#$1" -fill white -opaque "#$1" -format '%@' info: \
    2>/dev/null | sed -n 's/^\([0-9]*\)x\([0-9]*\)+\([0-9]*\)+\([0-9]*\)$/\3 \4 \1 \2/p'
}
focus() { local w; w=$(window); xdotool mousemove --window "$w" 20 20 windowfocus "$w" 2>/dev/null || true; }
press() { focus; sleep 0.1; xdotool keydown "$1"; sleep "${2:-0.25}"; xdotool keyup "$1"; }
click() { focus; sleep 0.1; xdotool mousedown 1; sleep 0.2; xdotool mouseup 1; }
wait_until() {  # wait_until what timeout command...
  local what=$1 timeout=$2; shift 2
  local deadline=$((SECONDS + timeout))
  while [ "$SECONDS" -lt "$deadline" ]; do
    kill -0 "$pid" 2>/dev/null || fail "the game ended while waiting for $what"
    shoot && "$@" && { echo "$what"; return 0; }
    sleep 0.1
  done
  fail "no $what after ${timeout}s"
}

menu_text=FFAD3B    # the menu labels' colour, also the conversation box's frame and text
press_shadow=264F6E
slide_ground=462822
ink=1F1833          # the dark ground: the arrival's cover, the box and the panels
room_back=47DEE0    # the tutorial rooms' background
player=CA54AD
panel_edge=2CE8F5   # the control panels' frame, in the prompt colour

at_least() { [ "$(pixels "$1" "${3:-}")" -ge "$2" ]; }
menu_shown() { at_least "$menu_text" 400; }
slides_shown() { at_least "$slide_ground" 20000; }

for _ in $(seq 900); do [ -n "$(window)" ] && break; kill -0 "$pid" 2>/dev/null || fail "the game ended before its window showed"; sleep 0.1; done
[ -n "$(window)" ] || fail "no window after 90 s"
wait_until "press-a-key text" 60 at_least "$press_shadow" 20
for _ in 1 2 3; do press Return; sleep 1.5; shoot && menu_shown && break; done
menu_shown || fail "no menu"
# New Game, the difficulty notice, then the slideshow skipped picture by picture until the level's cover shows.
press Return; sleep 1.5; press Return
covered() { ! slides_shown && ! at_least "$room_back" 1000 && at_least "$ink" 500000; }
# The room shows once the arrival's flash has faded, and the drone speaks two seconds later.
room_shown() { at_least "$room_back" 100000 && at_least "$player" 500; }
# On a loaded machine a picture can take longer than the cover lasts: the room already shown after it will do.
arrived() { covered || room_shown; }
for _ in $(seq 40); do
  press Return; sleep 0.3
  shoot && arrived && break
done
wait_until "the arrival's cover over the first room, or the room after it" 60 arrived
covered && keep cover
wait_until "the first room after the arrival" 30 room_shown
read -r rx ry rw rh <<< "$(box "$room_back")"
echo "play field: ${rw}x${rh} at $rx,$ry"
talking() { at_least "$menu_text" 2000 "${rw}x$((rh / 3))+$rx+$ry"; }
wait_until "the drone's greeting" 15 talking
keep conversation
# The box grows open while its first letters type: its ground is whole a moment later.
box_ground() { [ "$(pixels "$ink" "${rw}x$((rh / 3))+$rx+$ry")" -ge 20000 ]; }
wait_until "the conversation box's ground" 10 box_ground

# While the drone talks the player stays where it is.
read -r px0 _ <<< "$(box "$player")"
press d 0.8; shoot
read -r px1 _ <<< "$(box "$player")"
[ "$px0" = "$px1" ] || fail "the player moved during the conversation ($px0 -> $px1)"

for _ in $(seq 10); do click; sleep 0.6; shoot && ! talking && break; done
talking && fail "the greeting did not close"
echo "greeting closed"

# East through the door into the jumping room: its panel shows the jump keys at the right edge.
panel_shown() { at_least "$panel_edge" 400 "$((rx / 2))x$rh+$((rx + rw))+$ry"; }
for _ in $(seq 6); do
  press d 1.5
  shoot && panel_shown && break
done
wait_until "the jump panel" 10 panel_shown
keep panel

"$(dirname "$0")/close_until_exit.sh" "$pid" "$closer" || fail "the game did not close with its window"
status=0
wait "$pid" || status=$?
pid=""
echo "exit status: $status"
[ "$status" -eq 0 ]
