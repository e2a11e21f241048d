#!/usr/bin/env bash
# The options screen in the real program under the test's X server, with a fresh home folder: Settings on the
# title opens it over the menu, the language goes to Japanese and the screen redraws in it, the window size is
# applied from the Video tab (the window changes size), Jump is rebound to K, and leaving writes the new
# language and the new key map. Then a run starts and K is pressed in it, and the pause menu's Settings opens the
# same screen over the run.
#   options_test.sh <game> <close_window> [screenshot folder]
# Each tab's screenshot is kept in the screenshot folder when one is given.
set -euo pipefail
game=$1; closer=$2; shots=${3:-}
work=$(mktemp -d); pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
# The game's first language follows the locale: one that asks for none (English), whatever the developer's.
export HOME=$work/home SDL_AUDIODRIVER=dummy LANG=C.UTF-8 LC_ALL=C.UTF-8
saves=$HOME/.quillvane
mkdir -p "$saves"
[ -n "$shots" ] && mkdir -p "$shots"

fail() { echo "--- the game's output, its end"; tail -n 25 "$work/out.log" 2>/dev/null || true; echo "FAILED: $*"; exit 1; }

"$game" > "$work/out.log" 2>&1 &
pid=$!

window() { xdotool search --pid "$pid" --name '^Quillvane$' 2>/dev/null | tail -n 1 || true; }

shot() {  # shot file
  local w; w=$(window)
  [ -n "$w" ] || return 1
  import -window "$w" "$1" 2>/dev/null
}

# Pixels of the colour (#RRGGBB) in a region given as a percentage of the window and a gravity; a tolerance
# (percent) takes in the shades of a dithered surface, exact otherwise.
count() {  # count region gravity colour [fuzz]
  shot "$work/shot.png" || { echo 0; return; }
  convert "$work/shot.png" -gravity "$2" -crop "$1%+0+0" +repage -alpha off -fuzz "${4:-0}%" \
    -fill black +opaque "#$3" -fill white -opaque "#$3" -format '%[fx:int(mean*w*h+0.5)]' info: 2>/dev/null || echo 0
}

keep() {  # keep name: the current window's picture, for the closing note
  [ -n "$shots" ] || return 0
  sleep 0.5
  shot "$shots/$1.png" || true
}

# A key held for a quarter of a second, so that a step under load sees it down (see run_game_test.sh).
press() {
  local w; w=$(window)
  xdotool mousemove --window "$w" 2 2 windowfocus "$w" 2>/dev/null || true
  sleep 0.2
  xdotool keydown "$1"; sleep 0.25; xdotool keyup "$1"
  sleep 0.15
}

geometry() { xdotool getwindowgeometry "$(window)" 2>/dev/null | sed -n 's/.*Geometry: //p'; }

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

# Polls a condition for up to the given seconds: a loaded machine may take a while to draw the answer to a key.
within() {  # within seconds command...
  local deadline=$((SECONDS + $1)); shift
  while :; do
    "$@" && return 0
    [ "$SECONDS" -lt "$deadline" ] || return 1
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.3
  done
}

orange=FFAD3B   # menu labels, the options title, the selected tab and the rows' labels

for _ in $(seq 900); do [ -n "$(window)" ] && break; kill -0 "$pid" 2>/dev/null || fail "the game ended before its window showed"; sleep 0.1; done
[ -n "$(window)" ] || fail "no window after 90 s"
wait_for "press-a-key text" 60 20 100x35 South 264F6E
shown=""
for attempt in 1 2 3; do
  press Return
  deadline=$((SECONDS + 15))
  while [ "$SECONDS" -lt "$deadline" ]; do
    [ "$(count 30x35 SouthWest "$orange")" -ge 200 ] && { shown=yes; break; }
    sleep 0.2
  done
  [ -n "$shown" ] && break
done
[ -n "$shown" ] || fail "the menu did not appear"

# Menu moves use the default movement keys (W A S D), which the menus take like the arrows.
# The options panel lies over the canvas's middle: its orange text is what the menu does not have there.
sleep 5  # the wipe uncovers the menu first; keys before that are not for the menu
before=$(count 60x60 Center "$orange")
press a  # harmless on New Game; the menu has been seen to miss the first key after it appears
press s
keep 0-menu-down
press Return
options_open() { opened=$(count 60x60 Center "$orange"); [ "$opened" -ge $((before + 300)) ]; }
within 10 options_open || true
echo "orange in the middle: menu $before, options $opened"
[ "$opened" -ge $((before + 300)) ] || fail "the options screen did not open from Settings"
keep 1-game-en

# Ten steps right: EN FR IT DE SP RU PB PL CN CHT JP.
english=$opened
for _ in $(seq 10); do press d; done
redrawn() { japanese=$(count 60x60 Center "$orange"); [ "$japanese" -gt 200 ] && [ "$japanese" -ne "$english" ]; }
within 8 redrawn || true
echo "orange in the middle: English $english, Japanese $japanese"
[ "$japanese" -gt 200 ] || fail "the screen is blank after the language change"
[ "$japanese" -ne "$english" ] || fail "the screen did not redraw in another language"
keep 2-game-jp

# Video: the resolution entry, one step, applied with Return; the window takes the new size.
press Tab
keep 3-video
size_before=$(geometry)
press d
press a
press d
press Return
changed=""
for _ in $(seq 50); do
  [ "$(geometry)" != "$size_before" ] && { changed=yes; break; }
  sleep 0.2
done
echo "window: $size_before -> $(geometry)"
[ -n "$changed" ] || fail "the window did not change size"
sleep 1
keep 4-video-applied

press Tab
keep 5-audio
press Tab
# Jump is the ninth row of Controls: four preferences, then Up, Down, Left, Right, Jump.
for _ in $(seq 8); do press s; done
press Return
press k
sleep 0.5
keep 6-controls-jump-on-k
press Tab
keep 7-accessibility

press Escape
written() { grep -q '^Language=JP' "$saves/settings.ini" 2>/dev/null && [ -s "$saves/keyboard.map" ]; }
within 10 written || true
grep -q '^Language=JP' "$saves/settings.ini" || fail "the language was not saved: $(cat "$saves/settings.ini")"
[ -s "$saves/keyboard.map" ] || fail "keyboard.map was not written"
# Jump's binding: the fifth of twelve (kind, key, mouse button) triples after the version byte; K is 75.
jump=$(od -An -tu4 -j $((1 + 4 * 12)) -N 8 "$saves/keyboard.map" | tr -s ' ')
echo "Jump's binding (kind key): $jump"
[ "$jump" = " 0 75" ] || fail "Jump is not bound to K"
keep 8-title-jp

# A run: New Game, the difficulty notice, the opening slideshow skipped through with Return, then K held in
# the run (the screenshots before and during show the jump). Each key is checked by what it brings, and sent
# again when the screen was not yet taking keys (the title reloads its pictures for the new language): a missed
# Up would leave Settings selected and Return would open the options again.
# The selected menu entry is a white plate in the menu's corner; New Game is the one above Settings.
highlight_top() {  # the top of the white plate, in pixels, or nothing
  shot "$work/shot.png" || return 0
  convert "$work/shot.png" -gravity SouthWest -crop 30x35%+0+0 +repage -alpha off -fill black +opaque "#FFFFFF" \
    -fill white -opaque "#FFFFFF" -format '%@' info: 2>/dev/null | sed -n 's/^[0-9]*x[0-9]*+[0-9]*+\([0-9]*\)$/\1/p'
}
menu_back() { settings_top=$(highlight_top); [ -n "$settings_top" ]; }
within 30 menu_back || fail "the menu did not come back after the options"
on_new_game() { top=$(highlight_top); [ -n "$top" ] && [ "$top" -lt "$settings_top" ]; }
for _ in 1 2 3 4; do
  on_new_game && break
  # Past New Game the selection wraps to the last entry, below Settings: down once comes back to New Game.
  if [ -n "$top" ] && [ "$top" -gt "$settings_top" ]; then press s; else press w; fi
  within 3 on_new_game || true
done
on_new_game || fail "Up did not select New Game (plate at ${top:-none}, Settings at $settings_top)"
menu_shown() { [ "$(count 30x35 SouthWest "$orange")" -ge 200 ]; }
slides_shown() { [ "$(count 16x9 SouthEast C93038)" -ge 200 ]; }  # the slideshow's Continue button
left_menu() { ! menu_shown || slides_shown; }
left=""
for _ in 1 2 3; do press Return; within 5 left_menu && { left=yes; break; }; done
[ -n "$left" ] || fail "New Game did not leave the menu"
room=9B9BA5; shade=4; roomful=100000
playing_shown() { playing=$(count 60x60 Center "$room" "$shade"); [ "$playing" -ge "$roomful" ]; }
# Return answers the notice, then skips each picture of the slideshow (three keys a picture: its text, its
# prompt, the fade); the slideshow shows its pictures whether or not a key is taken.
for _ in $(seq 40); do
  playing_shown && break
  press Return
  sleep 0.3
done
within 60 playing_shown || fail "the first room did not show after the slideshow (room ${playing:-0})"
keep 9-run
w=$(window)
xdotool keydown k; sleep 0.3
[ -n "$shots" ] && shot "$shots/10-run-holding-k.png"
xdotool keyup k
sleep 1
kill -0 "$pid" 2>/dev/null || fail "the game ended in the run"

# The pause menu in the run: Escape pauses (the room dims behind the menu), Settings opens the same options
# screen over it, Escape goes back to the menu and Escape again resumes the run.
# The tutorial room's background: greys dithered around 9B9BA5 (4% takes them in, not the paler arches), bright
# only while the run plays. It fills about two thirds of the middle at either window size; the dimmed room
# keeps none of it.
playing_shown || within 10 playing_shown || true
press Escape
pause_shown() {
  paused=$(count 60x60 Center "$orange"); dimmed=$(count 60x60 Center "$room" "$shade")
  [ "$dimmed" -lt 100 ] && [ "$paused" -ge 200 ]
}
within 10 pause_shown || true
echo "pause: room $playing -> $dimmed, menu labels $paused"
[ "$playing" -ge "$roomful" ] && [ "$dimmed" -lt 100 ] || fail "Escape did not pause the run"
[ "$paused" -ge 200 ] || fail "no pause menu labels"
keep 11-pause
press s
press Return
# The options panel's orange rim (its inside is clear over the dimmed run) and its rows' orange labels add
# thousands of orange pixels to the pause menu's few hundred.
panel_shown() { options=$(count 60x60 Center "$orange"); [ "$options" -ge $((paused + 3000)) ]; }
within 10 panel_shown || true
echo "options from the pause menu: $options orange pixels (pause menu: $paused)"
[ "$options" -ge $((paused + 3000)) ] || fail "Settings in the pause menu did not open the options screen"
keep 12-pause-options
press Escape
panel_gone() { [ "$(count 60x60 Center "$orange")" -lt $((paused + 1000)) ]; }
within 10 panel_gone || fail "Escape did not leave the options screen"
press Escape
resumed() { [ "$(count 60x60 Center "$room" "$shade")" -ge "$roomful" ]; }
within 10 resumed || fail "the run did not resume"

"$(dirname "$0")/close_until_exit.sh" "$pid" "$closer" || fail "the game did not close with its window"
status=0
wait "$pid" || status=$?
pid=""
cat "$work/out.log"
echo "exit status: $status"
[ "$status" -eq 0 ]
