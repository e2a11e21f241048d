#!/usr/bin/env bash
# Each fatal signal (SEGV, BUS, FPE, ILL, ABRT) sent to the real program under the test's X server, at the title, in
# the hub and during a load, each time a fresh start on a copy of one prepared home folder, that of a player who has
# reached the hub: crash.log gets one record naming the signal, with a call stack; a box titled "Error" comes, its
# text (read through box_text, preloaded) naming the signal and the log; the game ends as a failure once the box is
# closed; and 0.sav is byte for byte what it was. The load is the first one, made to take its time by slow_read
# (preloaded), which says when the game is in it.
#   fatal_signals.sh <game> <close_window> <box_text> <slow_read> <hub_save>
set -euo pipefail
game=$1; closer=$2; box_text=$3; slow_read=$4; hub_save=$5
work=$(mktemp -d); pid=""
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
# The game's first language follows the locale: one that asks for none (English), whatever the developer's.
export SDL_AUDIODRIVER=dummy LANG=C.UTF-8 LC_ALL=C.UTF-8
log=$work/out.log

fail() { echo "--- the game's output, its end"; tail -n 25 "$log" 2>/dev/null || true; echo "FAILED: $*"; exit 1; }

prepared=$work/prepared
mkdir -p "$prepared/.quillvane"
HOME=$prepared "$hub_save" || fail "the hub's save could not be prepared"
[ -s "$prepared/.quillvane/0.sav" ] || fail "no save prepared"

window() { xdotool search --pid "$pid" --name '^Quillvane$' 2>/dev/null | tail -n 1 || true; }
# A box belongs to a process of its own: it is found by its title in the window tree.
error_box() { xwininfo -root -tree 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "Error": .*/\1/p' | head -n 1; }
shoot() {
  local w; w=$(window)
  [ -n "$w" ] && import -window "$w" "$work/shot.png" 2>/dev/null
}
# The share of the last picture (or of its region WxH+X+Y, in per cent of its size), in thousandths, that is of the
# colour.
share() {
  local crop=(); [ -n "${2:-}" ] && crop=(-gravity southwest -crop "$2" +repage)
  convert "$work/shot.png" "${crop[@]}" -alpha off -fill black +opaque "#$1" -fill white -opaque "#$1" \
    -format '%[fx:int(mean*1000+0.5)]' info: 2>/dev/null || echo 0
}
# The title's press-a-key text has a shadow of its own colour; the menu's labels stand in its lower left corner in
# theirs; the hub's walls and water are its own greens and blues, filling a good part of the picture.
at_title() { [ "$(share 264F6E)" -ge 1 ]; }
menu_shown() { [ "$(share FFAD3B 25%x34%+0+0)" -ge 5 ]; }
menu_left() { ! menu_shown; }
in_hub() { [ "$(share 315440)" -ge 80 ] && [ "$(share 205880)" -ge 40 ]; }
press() {
  local w; w=$(window)
  [ -n "$w" ] || return 0
  xdotool mousemove --window "$w" 20 20 windowfocus "$w" 2>/dev/null || true
  sleep 0.1; xdotool keydown Return; sleep 0.25; xdotool keyup Return
}
# wait_for what seconds command...: polls the game's picture until the command holds.
wait_for() {
  local what=$1 deadline=$((SECONDS + $2)); shift 2
  while [ "$SECONDS" -lt "$deadline" ]; do
    kill -0 "$pid" 2>/dev/null || fail "the game ended while waiting for $what"
    shoot && "$@" && return 0
    sleep 0.1
  done
  fail "no $what after the time given"
}
# press_until what tries command...: Return, then a few seconds for the command to hold, as often as asked: a key
# the game was not ready for is lost.
press_until() {
  local what=$1 tries=$2 deadline; shift 2
  for _ in $(seq "$tries"); do
    press
    deadline=$((SECONDS + 3))
    while [ "$SECONDS" -lt "$deadline" ]; do
      kill -0 "$pid" 2>/dev/null || fail "the game ended while waiting for $what"
      shoot && "$@" && return 0
      sleep 0.1
    done
  done
  fail "no $what after $tries keys"
}
# The title, its menu, and the menu's first entry, which for this player leads to the hub.
reach_hub() {
  wait_for "title" 60 at_title
  press_until "menu" 5 menu_shown
  press_until "the menu's first entry taken" 5 menu_left
  wait_for "hub" 60 in_hub
}

number() { case $1 in SEGV) echo 11 ;; BUS) echo 7 ;; FPE) echo 8 ;; ILL) echo 4 ;; ABRT) echo 6 ;; esac; }

judged=0; cases=0; short=""
for moment in title hub load; do
  for signal in SEGV BUS FPE ILL ABRT; do
    cases=$((cases + 1))
    home=$work/home-$moment-$signal
    cp -r "$prepared" "$home"
    saves=$home/.quillvane
    cp "$saves/0.sav" "$work/0.sav.before"
    boxes=$work/boxes-$moment-$signal.txt mark=$work/loading-$moment-$signal
    preload=$box_text
    [ "$moment" = load ] && preload="$box_text $slow_read"
    HOME=$home LD_PRELOAD=$preload QV_BOX_TEXT=$boxes QV_SLOW_FILE=/Content/RoomCatalog QV_SLOW_MARK=$mark \
      QV_SLOW_SECONDS=30 "$game" -noSound > "$log" 2>&1 &
    pid=$!
    started=$SECONDS
    case $moment in
      title) wait_for "title" 60 at_title ;;
      hub) reach_hub ;;
      load)
        for _ in $(seq 600); do [ -e "$mark" ] && break; kill -0 "$pid" 2>/dev/null || fail "the game ended"; sleep 0.1; done
        [ -e "$mark" ] || fail "the game never came to its first load's catalog of rooms"
        [ -n "$(window)" ] || fail "no window during the load" ;;
    esac
    kill -"$signal" "$pid"
    box=""
    for _ in $(seq 300); do
      box=$(error_box); [ -n "$box" ] && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    # The game must wait for the box: it ends only once the box is closed.
    alive_with_box=no
    [ -n "$box" ] && kill -0 "$pid" 2>/dev/null && alive_with_box=yes
    [ -n "$box" ] && "$closer" "$box"
    status=0
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then
      kill -KILL "$pid"; wait "$pid" 2>/dev/null || true; status="still running after its box was closed"
    else
      wait "$pid" 2>/dev/null || status=$?
    fi
    pid=""
    record=$(cat "$saves/crash.log" 2>/dev/null || true)
    words=$(sed '/^--- end of box$/d' "$boxes" 2>/dev/null | tr '\n' ' ' || true)
    problem=""
    [ "$status" = 1 ] || problem="exit status $status"
    [ -n "$box" ] || problem="$problem; no box"
    [ "$alive_with_box" = yes ] || problem="$problem; the game did not wait for its box"
    [ "$(grep -c '^--- end of box$' "$boxes" 2>/dev/null || true)" = 1 ] || problem="$problem; not one box"
    [[ "$words" == *"internal error ("*", signal SIG$signal). What happened was written to $saves/crash.log"* ]] ||
      problem="$problem; the box does not name the signal and the log: $words"
    [ "$(grep -c '^----------------------- Quillvane crash log -----------------------$' <<< "$record")" = 1 ] ||
      problem="$problem; not one record in crash.log"
    grep -q "^Exception Type: SIG$signal (signal $(number "$signal"), [a-z ]*)$" <<< "$record" ||
      problem="$problem; the record does not name SIG$signal"
    grep -q '^Message: sent by process [0-9]* (user [0-9]*)$' <<< "$record" || problem="$problem; the record does not say who sent it"
    grep -A1 '^StackTrace:$' <<< "$record" | grep -q '^#0 ' || problem="$problem; no call stack in the record"
    grep -q "^Quillvane stopped: SIG$signal " "$log" || problem="$problem; nothing on stderr"
    cmp -s "$work/0.sav.before" "$saves/0.sav" || problem="$problem; 0.sav changed"
    echo "SIG$signal $moment: exit status $status, $((SECONDS - started)) s; box: $words"
    if [ -z "$problem" ]; then judged=$((judged + 1)); else short="$short
  SIG$signal $moment:$problem"; fi
    rm -rf "$home"
  done
done
echo "signals at the title, in the hub and during a load: judged $judged of $cases"
[ "$judged" -eq "$cases" ] || fail "short:$short"
echo "fatal signals: passed"
