#!/usr/bin/env bash
# A player's first game quit from world 1, then the program started again with the same home folder. The first
# game runs in process (continue_first_game, a test program that only this script runs: New Game, the tutorial,
# world 1, the pause menu's exit, the save written). The restart is the real program under the test's X server,
# played with keys: a key brings the menu, whose first entry now reads Continue with the world's number beside it
# where a fresh player's reads New Game; Continue resumes the run in world 1, and the player runs through one of
# the room's doors into the next room.
#   continue_run.sh <continue_first_game> <game> <close_window>
set -euo pipefail
first=$1; game=$2; closer=$3
work=$(mktemp -d); pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
# The game's first language follows the locale: one that asks for none (English), whatever the developer's.
export SDL_AUDIODRIVER=dummy LANG=C.UTF-8 LC_ALL=C.UTF-8

fail() {
  echo "--- the game's output, its end"; tail -n 25 "$work/out.log" 2>/dev/null || true
  echo "FAILED: $*"
  [ -n "${QV_ROAD_SHOTS:-}" ] && cp "$work/shot.png" "$QV_ROAD_SHOTS.failed.png" 2>/dev/null
  exit 1
}

# --- The first game ---------------------------------------------------------------------------------------
home=$work/home
mkdir -p "$home/.quillvane"
if ! QV_CONTINUE_HOME=$home "$first" > "$work/first.log" 2>&1; then
  tail -n 40 "$work/first.log"; fail "the first game did not end as it should"
fi
grep -q 'SKIPPED' "$work/first.log" && { tail -n 40 "$work/first.log"; fail "the first game was skipped"; }
grep -q '\[  PASSED  \] 1 test' "$work/first.log" || { tail -n 40 "$work/first.log"; fail "the first game ran no test"; }
echo "first game played and quit from world 1"

window() { xdotool search --pid "$pid" --name '^Quillvane$' 2>/dev/null | tail -n 1 || true; }
shoot() {
  local w; w=$(window)
  [ -n "$w" ] && import -window "$w" "$work/shot.png" 2>/dev/null
}
# A colour may carry a tolerance, "1F0F27~2%": the art shades its surfaces, so one surface is a few near colours.
mask() {  # mask colour [region WxH+X+Y]: the picture as white where the colour is, black elsewhere
  local crop=(); [ -n "${2:-}" ] && crop=(-crop "$2" +repage)
  local colour=${1%%~*} fuzz=0
  [ "$colour" != "$1" ] && fuzz=${1#*~}
  convert "$work/shot.png" "${crop[@]}" -alpha off -fuzz "$fuzz" -fill black +opaque "#$colour" \
    -fuzz 0 -fill white +opaque black "${@:3}"
}
pixels() {  # pixels colour [region WxH+X+Y]
  mask "$1" "${2:-}" -format '%[fx:int(mean*w*h+0.5)]' info: 2>/dev/null || echo 0
}
box() {  # box colour [region]: "X Y W H" of the colour's pixels, or nothing
  [ "$(pixels "$1" "${2:-}")" -gt 0 ] || return 0
  mask "$1" "${2:-}" -format '%@\n' info: 2>/dev/null | sed -n 's/^\([0-9]*\)x\([0-9]*\)+\([0-9]*\)+\([0-9]*\)$/\3 \4 \1 \2/p'
}
scale() { awk -v w="$(identify -format '%w' "$work/shot.png")" 'BEGIN { print w / 480 }'; }
canvas() {  # canvas W H X Y: a region of the 480 x 270 canvas as a region of the picture
  awk -v s="$(scale)" -v w="$1" -v h="$2" -v x="$3" -v y="$4" \
    'BEGIN { printf "%dx%d+%d+%d", w * s, h * s, x * s, y * s }'
}
focus() {
  local w; w=$(window)
  xdotool mousemove --window "$w" 20 20 windowfocus "$w" 2>/dev/null || true
}
press() {  # press key [seconds]
  focus; sleep 0.1
  xdotool keydown "$1"; sleep "${2:-0.25}"; xdotool keyup "$1"
}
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
press_until() {  # press_until what tries key command...
  local what=$1 tries=$2 key=$3; shift 3
  local attempt deadline
  for attempt in $(seq "$tries"); do
    press "$key"
    deadline=$((SECONDS + 4))
    while [ "$SECONDS" -lt "$deadline" ]; do
      kill -0 "$pid" 2>/dev/null || fail "the game ended while waiting for $what"
      shoot && "$@" && { echo "$what (key sent $attempt times)"; return 0; }
      sleep 0.1
    done
  done
  fail "no $what after $tries keys"
}
close_game() {
  local status=0
  "$(dirname "$0")/close_until_exit.sh" "$pid" "$closer" || fail "the game did not close with its window"
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "the game exited with status $status"
}

menu_text=FFAD3B      # the menu labels' colour at rest
press_shadow=264F6E   # the shadow of the press-a-key text
hair=E8607C           # the player's figure: hair, shirt and skin, found together nowhere else
shirt=3CB4B0
skin=F4CFA8

at_least() { [ "$(pixels "$1" "${3:-}")" -ge "$2" ]; }
# The title's logo wears the labels' colour too: only the labels' corner of the canvas counts.
menu_shown() { at_least "$menu_text" 400 "$(canvas 120 90 0 180)"; }
# The player is a small figure, about 12 x 16 of the canvas: all of its three colours, and all of them within one
# figure's bounds, so a stray pixel of one colour elsewhere does not pass for it.
player_shown() {
  at_least "$hair" 100 && at_least "$shirt" 40 && at_least "$skin" 40 || return 1
  { box "$hair"; box "$shirt"; box "$skin"; } | awk -v s="$(scale)" '
    { if (NR == 1 || $1 < x0) x0 = $1; if (NR == 1 || $2 < y0) y0 = $2
      if ($1 + $3 > x1) x1 = $1 + $3; if ($2 + $4 > y1) y1 = $2 + $4 }
    END { exit !(NR == 3 && x1 - x0 <= 24 * s && y1 - y0 <= 30 * s) }'
}

# The title's menu for a home folder, and its first entry cut from the picture as a mask of whatever is not the
# menu's ground: the entry sits at (15, 186) of the 480 x 270 canvas, which fills the window. The picture is
# taken once the highlight's animation has come to rest, so two pictures of one label are the same.
first_entry() {  # first_entry home mask
  HOME=$1 "$game" -noSound > "$work/out.log" 2>&1 &
  pid=$!
  for _ in $(seq 900); do [ -n "$(window)" ] && break; kill -0 "$pid" 2>/dev/null || fail "the game ended before its window showed"; sleep 0.1; done
  [ -n "$(window)" ] || fail "no window after 90 s"
  wait_until "press-a-key text" 60 at_least "$press_shadow" 20
  press_until "menu" 3 Return menu_shown
  sleep 1.5; shoot
  local width scale
  width=$(identify -format '%w' "$work/shot.png")
  scale=$(awk -v w="$width" 'BEGIN { print w / 480 }')
  local x=0 y w h ground
  y=$(awk -v s="$scale" 'BEGIN { printf "%d", 182 * s }')
  w=$(awk -v s="$scale" 'BEGIN { printf "%d", 130 * s }')
  h=$(awk -v s="$scale" 'BEGIN { printf "%d", 20 * s }')
  # The ground behind the entry changes colour half-way down it: both colours are ground.
  local upper lower
  upper=$(convert "$work/shot.png" -format "%[hex:p{$((w + 10)),$((y + 1))}]" info:)
  lower=$(convert "$work/shot.png" -format "%[hex:p{$((w + 10)),$((y + h - 2))}]" info:)
  convert "$work/shot.png" -crop "${w}x${h}+${x}+${y}" +repage -alpha off \
    -fuzz 6% -fill black -opaque "#$upper" -opaque "#$lower" -fill white +opaque black "$2"
  echo "first entry: $(convert "$2" -format '%[fx:int(mean*w*h+0.5)]' info:) pixels of label"
}

# --- A fresh player's menu, for comparison ------------------------------------------------------------------
mkdir -p "$work/fresh/.quillvane"
first_entry "$work/fresh" "$work/newgame.png"
[ -n "${QV_ROAD_SHOTS:-}" ] && cp "$work/shot.png" "$QV_ROAD_SHOTS.newgame.png"
close_game

# --- The restart ----------------------------------------------------------------------------------------------
first_entry "$home" "$work/continue.png"
[ -n "${QV_ROAD_SHOTS:-}" ] && cp "$work/shot.png" "$QV_ROAD_SHOTS.continue.png"
differing=$(compare -metric AE "$work/newgame.png" "$work/continue.png" null: 2>&1 || true)
echo "the first entry's label differs from a fresh player's in ${differing} pixels"
[ "${differing%%.*}" -ge 1000 ] 2>/dev/null || fail "the first entry still reads New Game (${differing} pixels differ)"

# Continue goes straight to world 1 (the tutorial is behind the player), past the notices a key answers.
# World 1's rooms are dithered dark purples, the tutorial's greys with walls of grey stone; its boulders' greys
# are near the tutorial's, hence the many pixels asked for.
world_back=1F0F27~2%
tutorial_back=9B9BA5~4%
tutorial_wall=60606E~2%
world_shown() {
  at_least "$world_back" 100000 && player_shown && ! at_least "$tutorial_back" 20000 && ! at_least "$tutorial_wall" 1000
}
press_until "world 1's first room" 12 Return world_shown
wait_until "the room settled" 20 player_shown
sleep 2; shoot; cp "$work/shot.png" "$work/before.png"

# Through a door: east, or west when the level has no room east of the start. The next room is another
# picture: its walls, platforms and doors are elsewhere.
moved=""
for key in d a; do
  for _ in 1 2; do
    focus; sleep 0.1
    xdotool keydown "$key"; sleep 2.5; xdotool keyup "$key"
    sleep 1.5; shoot
    changed=$(compare -metric AE "$work/before.png" "$work/shot.png" null: 2>&1 || true)
    echo "after running ($key): ${changed} pixels changed"
    [ "${changed%%.*}" -ge 60000 ] 2>/dev/null && at_least "$world_back" 100000 && { moved=yes; break 2; }
  done
done
[ -n "${QV_ROAD_SHOTS:-}" ] && cp "$work/shot.png" "$QV_ROAD_SHOTS.nextroom.png"
[ -n "$moved" ] || fail "the player never left world 1's first room through a door"
echo "the player went through a door into the next room"

# Save and Exit with a named pipe where the save's temporary file goes: the pipe is replaced, never waited on, so
# the fade ends on the title and the save holds the run.
saves=$home/.quillvane
mkfifo "$saves/0.sav.tmp"
before=$(stat -c %Y.%s "$saves/0.sav")
shoot; cp "$work/shot.png" "$work/playing.png"
# The pause menu dims the whole room: most of the picture changes when it opens.
paused() {
  local changed
  changed=$(compare -metric AE "$work/playing.png" "$work/shot.png" null: 2>&1 || true)
  [ "${changed%%.*}" -ge 200000 ] 2>/dev/null
}
press Escape
wait_until "the pause menu" 10 paused
[ -n "${QV_ROAD_SHOTS:-}" ] && cp "$work/shot.png" "$QV_ROAD_SHOTS.pause.png"
press Up; sleep 0.5
press Return; sleep 0.5
press Left; sleep 0.5
[ -n "${QV_ROAD_SHOTS:-}" ] && { shoot; cp "$work/shot.png" "$QV_ROAD_SHOTS.confirm.png"; }
press Return
title_shown() { menu_shown || at_least "$press_shadow" 20; }
wait_until "the title after Save and Exit" 40 title_shown
[ -f "$saves/0.sav" ] && [ ! -L "$saves/0.sav" ] || fail "no save after Save and Exit"
[ "$(stat -c %Y.%s "$saves/0.sav")" != "$before" ] || fail "the save was not written"
[ ! -e "$saves/0.sav.tmp" ] || fail "something is left at the save's temporary name"
echo "saved and exited past a named pipe at 0.sav.tmp"
close_game
