#!/usr/bin/env bash
# The road a new player takes, played with keys on the real program under the test's X server, with a fresh
# home folder: a key brings the menu, New Game asks its difficulty notice, the opening slideshow plays and is
# skipped through, and the first room shows with the player standing in it. The player then runs left, runs
# right and jumps, and the pictures show the player's sprite where the move took it. With `door`, the player
# instead runs east through the first room's opened door, and the next room shows with the player in it, just
# inside its west door; the level's title card has gone by then.
#   main_road.sh <game> <close_window> [door]
set -euo pipefail
game=$1; closer=$2; mode=${3:-}
work=$(mktemp -d); pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
# The game's first language follows the locale: one that asks for none (English), whatever the developer's.
export HOME=$work/home SDL_AUDIODRIVER=dummy LANG=C.UTF-8 LC_ALL=C.UTF-8
mkdir -p "$HOME/.quillvane"

fail() {
  echo "--- the game's output, its end"; tail -n 25 "$work/out.log" 2>/dev/null || true
  echo "FAILED: $*"
  [ -n "${QV_ROAD_SHOTS:-}" ] && cp "$work/shot.png" "$QV_ROAD_SHOTS.failed.png" 2>/dev/null
  exit 1
}

"$game" -noSound > "$work/out.log" 2>&1 &
pid=$!

window() { xdotool search --pid "$pid" --name '^Quillvane$' 2>/dev/null | tail -n 1 || true; }

# A picture of the window in $work/shot.png; false when there is no window to take.
shoot() {
  local w; w=$(window)
  [ -n "$w" ] && import -window "$w" "$work/shot.png" 2>/dev/null
}

# A colour is RRGGBB; "RRGGBB~N" takes the colours within N% of it, for a surface the art shades (its
# greys are dithered), where specks and thin lines of a near colour in other art are not the surface; and
# "A+B+..." takes several colours together, for a figure that has no single colour of its own.
# The white-on-black picture of where the colour is in the last picture, to the standard output (as MIFF).
mask() {  # mask colour [region]
  local crop=() parts=() part c fuzz
  [ -n "${2:-}" ] && crop=(-crop "$2" +repage)
  for part in ${1//+/ }; do
    c=${part%%~*}; fuzz=0; [ "$part" != "$c" ] && fuzz=${part#*~}
    parts+=( "(" -clone 0 -fuzz "$fuzz%" -fill black +opaque "#$c" -fill white -opaque "#$c" )
    [ "$fuzz" != 0 ] && parts+=( -morphology Open Square:4 )
    parts+=( ")" )
  done
  convert "$work/shot.png" "${crop[@]}" -alpha off "${parts[@]}" -delete 0 -background black -compose lighten \
    -flatten miff:- 2>/dev/null
}

# How many pixels of the colour the last picture has, in the whole window or in a region WxH+X+Y.
pixels() {  # pixels colour [region]
  local n; n=$(mask "$@" | convert miff:- -format '%[fx:int(mean*w*h+0.5)]' info: 2>/dev/null) || n=0
  echo "${n:-0}"
}

# The box around the pixels of the colour in the last picture, as "X Y W H", or nothing.
box() {  # box colour
  [ "$(pixels "$1")" -gt 0 ] || return 0
  mask "$1" | convert miff:- -format '%@' info: 2>/dev/null \
    | sed -n 's/^\([0-9]*\)x\([0-9]*\)+\([0-9]*\)+\([0-9]*\)$/\3 \4 \1 \2/p'
}

# A key held as a player holds it: the game reads the keyboard once per step, so a tap shorter than a step
# under load would never be seen down. The window gets the focus first: there is no window manager.
focus() {
  local w; w=$(window)
  xdotool mousemove --window "$w" 20 20 windowfocus "$w" 2>/dev/null || true
}
press() {  # press key [seconds]
  focus
  sleep 0.1
  xdotool keydown "$1"; sleep "${2:-0.25}"; xdotool keyup "$1"
}

# Polls pictures until the test (a command) holds; fails after the timeout (seconds). Pictures are taken as
# fast as the machine allows, so a slow machine only takes longer.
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

# Sends the key until the test holds, waiting a while after each: a key that came while the screen was busy
# (a wipe, a prompt not yet answerable) is sent again.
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

menu_text=FFAD3B      # the menu labels' colour at rest
press_shadow=264F6E   # the shadow of the press-a-key text
slide_button=C93038   # the slideshow's Continue button, in the bottom-right corner of every picture
slide_corner=200x60+1080+655
room_back=9696A0~4    # the first room's background: dithered greys, lighter towards the floor
player=E8607C+3CB4B0+F4CFA8+4C4470+363052  # the player's hair, shirt, skin and trousers: worn by nothing else
trousers=4C4470+363052  # the player's legs: they stay put while the body above them breathes
door_frame=545068+140E1E  # the frame of the first room's door, closed or open
door=9692AA           # the door's bars, drawn in the frame while it is closed (the room opens it: no fight)
wall=60606E           # the stone of the first room's wall tiles (the tutorial's colour)

at_least() { [ "$(pixels "$1" "${3:-}")" -ge "$2" ]; }
menu_shown() { at_least "$menu_text" 400; }
prompt_or_slides() { ! at_least "$menu_text" 400 || slides_shown; }
slides_shown() { at_least "$slide_button" 200 "$slide_corner"; }
room_shown() { at_least "$room_back" 100000 && at_least "$player" 200 && ! slides_shown; }

for _ in $(seq 900); do [ -n "$(window)" ] && break; kill -0 "$pid" 2>/dev/null || fail "the game ended before its window showed"; sleep 0.1; done
[ -n "$(window)" ] || fail "no window after 90 s"

wait_until "press-a-key text" 60 at_least "$press_shadow" 20
press_until "menu" 3 Return menu_shown
[ "$(pixels FFFFFF)" -gt 0 ] || fail "no highlighted entry"

# New Game: a new player first reads the difficulty notice (the menu dims behind it), then the slideshow.
press_until "difficulty notice" 3 Return prompt_or_slides
press_until "opening slideshow" 4 Return slides_shown

# Every picture of the slideshow is skipped with the key; the level then loads and the room fades in.
started=$SECONDS
shown=""
for _ in $(seq 30); do
  press Return
  shoot && room_shown && { shown=yes; break; }
  kill -0 "$pid" 2>/dev/null || fail "the game ended during the slideshow"
done
[ -n "$shown" ] || wait_until "first room" 120 room_shown
echo "the first room showed $((SECONDS - started)) s after the slideshow was first skipped"

# The room is the room, not a blank or a half-drawn screen: its background fills most of the window's play
# field, walls of tiles stand around it, the player stands in it, and the room's door is drawn at the edge.
read -r rx ry rw rh <<< "$(box "$room_back")"
echo "play field: ${rw}x${rh} at $rx,$ry"
[ "$rw" -ge 400 ] && [ "$rh" -ge 300 ] || fail "the play field is ${rw}x${rh}"
# The door may be between its closed and opened pictures when the room first shows: its frame is in both.
door_drawn() { at_least "$door_frame" 800; }
wait_until "the room's door" 15 door_drawn
[ "$(pixels "$wall")" -ge 20000 ] || fail "no walls drawn"

# The player's box once it stands still (the arrival may still move it for a moment). Standing, the figure
# breathes: its top and width change from picture to picture, its feet do not, so stillness and the floor's
# height are taken from the feet ("x width bottom", after the box).
feet() { box "$trousers" | awk '{ print $1, $3, $2 + $4 }'; }
player_box() {
  local a b
  a=$(feet); sleep 0.3; shoot || return 1; b=$(feet)
  [ -n "$a" ] && [ "$a" = "$b" ] && echo "$(box "$player") $b"
}
standing() { read -r px py pw ph fx fw fb <<< "$(player_box)" && [ -n "${fb:-}" ]; }
wait_until "player standing" 30 standing
echo "player: ${pw}x${ph} at $px,$py"
[ -n "${QV_ROAD_SHOTS:-}" ] && cp "$work/shot.png" "$QV_ROAD_SHOTS.room.png"
[ "$pw" -ge 20 ] && [ "$ph" -ge 20 ] || fail "the player's sprite is ${pw}x${ph}"
# The sprite is larger than the body and may overlap the floor's tiles: its middle is what stands in the room.
inside_field() {
  local mx=$(($1 + pw / 2)) my=$(($2 + ph / 2))
  [ "$mx" -ge "$rx" ] && [ "$my" -ge "$ry" ] && [ "$mx" -le "$((rx + rw))" ] && [ "$my" -le "$((ry + rh))" ]
}
inside_field "$px" "$py" || fail "the player stands outside the room's open space"

# The drone greets the new player two seconds after the arrival; nobody moves while it talks. A click (the
# Slash action) completes its line, the next one closes the box.
# The box covers the field's own top, so the room's walls place it: over the top third of the room.
read -r wx wy ww wh <<< "$(box "$wall")"
talking() { at_least "$menu_text" 2000 "${ww}x$((wh / 3))+$wx+$wy"; }
wait_until "the drone's greeting" 15 talking
[ -n "${QV_ROAD_SHOTS:-}" ] && cp "$work/shot.png" "$QV_ROAD_SHOTS.talk.png"
click_until_quiet() {
  for _ in $(seq 10); do
    focus; sleep 0.1; xdotool mousedown 1; sleep 0.2; xdotool mouseup 1; sleep 0.5
    shoot && ! talking && return 0
  done
  return 1
}
click_until_quiet || fail "the greeting did not close"
wait_until "player standing after the greeting" 10 standing
# The box hid the top of the field if the room first showed with the greeting already up: measure it again.
read -r rx ry rw rh <<< "$(box "$room_back")"
echo "play field without the box: ${rw}x${rh} at $rx,$ry"
[ "$rw" -ge 400 ] && [ "$rh" -ge 300 ] || fail "the play field is ${rw}x${rh}"

close_game() {
  "$(dirname "$0")/close_until_exit.sh" "$pid" "$closer" || fail "the game did not close with its window"
  status=0
  wait "$pid" || status=$?
  pid=""
  echo "exit status: $status"
  [ "$status" -eq 0 ]
}

if [ "$mode" = door ]; then
  # The first room holds no fight: its east door opens by itself. The second room's block of wall in the middle
  # of its floor tells it from the first, whose floor is open.
  door_opened() { at_least "$door_frame" 800 && ! at_least "$door" 500; }
  wait_until "the opened door" 15 door_opened
  first_walls=$(pixels "$wall")
  next_room() {
    [ "$(pixels "$wall")" -ge $((first_walls + 20000)) ] && at_least "$room_back" 100000 && at_least "$player" 200
  }
  entered=""
  for attempt in 1 2 3 4 5 6; do
    focus; sleep 0.1
    xdotool keydown d; sleep 1.5; xdotool keyup d
    sleep 1
    shoot && next_room && { entered=yes; echo "the next room showed (run $attempt)"; break; }
    kill -0 "$pid" 2>/dev/null || fail "the game ended while walking to the door"
  done
  [ -n "${QV_ROAD_SHOTS:-}" ] && cp "$work/shot.png" "$QV_ROAD_SHOTS.door.png"
  [ -n "$entered" ] || fail "the player never reached the next room ($(pixels "$wall") wall pixels, first room $first_walls)"
  # The player came in through the west door: it stands in the western part of the field.
  wait_until "player standing in the next room" 15 standing
  echo "player in the next room: $px,$py"
  [ "$((px + pw / 2))" -lt "$((rx + rw / 2))" ] || fail "the player is not by the west door ($px in $rx..$((rx + rw)))"
  close_game
  exit
fi

# Running left, then right: the sprite moves the way it was sent and stays on its floor.
press a 0.6
wait_until "player stopped after running left" 10 standing
echo "after running left: $px,$py, feet down to $fb"
left_x=$px; floor_y=$fb
[ "$left_x" -lt "$((rx + rw))" ] || fail "the player left the field"
press d 0.6
wait_until "player stopped after running right" 10 standing
echo "after running right: $px,$py, feet down to $fb"
[ "$px" -gt "$((left_x + 20))" ] || fail "the player did not run right ($left_x -> $px)"
[ "$fb" -eq "$floor_y" ] || fail "running right changed the floor height ($floor_y -> $fb)"
press a 0.4
wait_until "player stopped after running left again" 10 standing
right_x=$px; right_y=$py
echo "back to the left: $px,$py, feet down to $fb"

# A jump: while Space is held the player's standing sprite leaves the floor, and the player is drawn well
# above where it stood, in its own column (the room's pillars and arches stand in columns too: only the
# player's own colours count).
jumped=""
cx=$((right_x - 20 < rx ? rx : right_x - 20))
column="$((pw + 40))x$((py - ry - 10))+$cx+$ry"
for attempt in 1 2 3; do
  focus; sleep 0.1
  xdotool keydown space
  for _ in 1 2 3 4; do
    shoot || continue
    air=$(pixels "$player" "$column")
    if [ "$air" -ge 100 ] && [ "$(pixels "$player" "${pw}x${ph}+${right_x}+${right_y}")" -lt 50 ]; then
      jumped=yes; break
    fi
  done
  xdotool keyup space
  [ -n "$jumped" ] && { echo "jumped (attempt $attempt): $air pixels above the floor"; break; }
  sleep 1
done
[ -n "$jumped" ] || fail "the player did not leave the floor"
[ -n "${QV_ROAD_SHOTS:-}" ] && cp "$work/shot.png" "$QV_ROAD_SHOTS.jump.png"
wait_until "player landed" 10 standing
[ "$fb" -eq "$floor_y" ] || fail "the player landed with its feet at $fb, not on its floor $floor_y"

close_game
