#!/usr/bin/env bash
# The real program under the test's X server, with a fresh home folder, meeting the failures a player can meet:
#   failure_cases.sh <case> <game> <close_window> [box_text]
# Cases: no-sound-device, damaged-content, term-at-box, full-disk, bad-resolution, damaged-settings,
# settings-not-a-file, tuning-file-not-a-file, picture-not-a-file, content-not-a-file, sound-bank-not-a-file,
# home-is-a-file, save-folder-is-a-file, fifo-at-tmp, two-copies, lock-odd, lock-unlockable, lock-crash-box,
# lock-killed-box, damaged-sound-banks, damaged-font-headers, box-turned-away.
# A message box of the game is found by its title "Error" and closed as a window manager would. The last three
# read the text of each box the game shows through box_text, a library preloaded into the game.
set -euo pipefail
case_name=$1; game=$2; closer=$3; box_text=${4:-}
work=$(mktemp -d)
pid=""; mounted=""; spare=""  # spare: processes of the game's a case leaves behind on purpose (a first copy, a box)
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  for p in $spare; do kill -KILL "$p" 2>/dev/null || true; done
  [ -n "$mounted" ] && umount "$mounted" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# The game's first language follows the locale: one that asks for none (English), whatever the developer's.
export HOME=$work/home SDL_AUDIODRIVER=dummy LANG=C.UTF-8 LC_ALL=C.UTF-8
mkdir -p "$HOME/.quillvane"
saves=$HOME/.quillvane
log=$work/out.log

fail() { echo "--- the game's output, its end"; tail -n 25 "$log" 2>/dev/null || true; echo "FAILED: $*"; exit 1; }

start() {  # start [program]
  "${1:-$game}" > "$log" 2>&1 &
  pid=$!
}

# The game under a bound on its memory, far above what it needs: a file read without end fails the test at the
# bound, rather than taking the machine's memory first.
start_bounded() {
  ( ulimit -v 3000000; exec "$game" ) > "$log" 2>&1 &
  pid=$!
}

# The id of a window titled exactly $1, of the game's process $2 when given, or nothing. A message box belongs to
# a process of its own and its title is UTF-8 text, which xdotool's name search does not always read: the
# window tree is asked instead. With a process, both must match (xdotool alone takes either: another copy's window
# or any window of this process).
find_window() {
  local title=$1 only_pid=${2:-}
  if [ -n "$only_pid" ]; then
    local id
    for id in $(xdotool search --all --pid "$only_pid" --name "^$title\$" 2>/dev/null || true); do echo "$id"; return; done
  else
    xwininfo -root -tree 2>/dev/null | sed -n "s/^ *\(0x[0-9a-f]*\) \"$title\": .*/\1/p" | head -n 1
  fi
}

wait_window() {  # wait_window title [pid]
  local id=""
  for _ in $(seq 400); do
    id=$(find_window "$@")
    [ -n "$id" ] && { echo "$id"; return; }
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
}

close_game() {  # closes the main window (again while the game runs on); the game's exit status goes to $status
  local window
  window=$(wait_window Quillvane "$pid")
  [ -n "$window" ] || fail "no game window"
  sleep 1
  close_until_exit
}

wait_exit() {  # the game's exit status goes to $status
  status=0
  for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  wait "$pid" || status=$?
  pid=""
}

# The main window's size once the game has drawn its title into it and the size holds over two looks: the
# window may be made again, or resized, while the game applies its display settings, and a loaded machine
# takes its time. Polls for up to a minute; prints WxH, or fails when the game ends or never settles.
settled_geometry() {
  local id previous="" running="" geometry drawn deadline=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$deadline" ]; do
    kill -0 "$pid" 2>/dev/null || return 1
    id=$(find_window Quillvane "$pid")
    geometry=""; drawn=0
    if [ -n "$id" ]; then
      geometry=$(xdotool getwindowgeometry "$id" 2>/dev/null | sed -n 's/.*Geometry: //p' || true)
      # The press-a-key text's shadow: the game is running its title in this window.
      drawn=$(timeout 10 import -window "$id" png:- 2>/dev/null | convert png:- -alpha off -fill black +opaque '#264F6E' \
                -fill white -opaque '#264F6E' -format '%[fx:int(mean*w*h+0.5)]' info: 2>/dev/null || echo 0)
    fi
    [ "${drawn:-0}" -ge 1 ] && running=yes
    if [ -n "$running" ] && [ -n "$geometry" ] && [ "$geometry" = "$previous" ]; then
      echo "$geometry"; return 0
    fi
    previous=$geometry
    sleep 0.3
  done
  return 1
}

# Closes the main window, again every few seconds while the game runs on: a close sent to a window the game was
# just replacing is lost. The game's exit status goes to $status.
close_until_exit() {
  local id
  for _ in $(seq 12); do
    id=$(find_window Quillvane "$pid")
    [ -n "$id" ] && "$closer" "$id" || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break 2; sleep 0.1; done
  done
  kill -0 "$pid" 2>/dev/null && fail "the game did not end when its window was closed"
  wait_exit
}

close_box() {
  local box
  box=$(wait_window Error)
  [ -n "$box" ] || { xwininfo -root -tree 2>&1 | head -20; fail "no message box"; }
  "$closer" "$box"
}

# The game with every box it shows written to $boxes as the player reads it (box_text), one record a box.
boxes=$work/boxes.txt
start_reading_boxes() {  # start_reading_boxes program
  [ -n "$box_text" ] || fail "no box_text library given"
  rm -f "$boxes"
  LD_PRELOAD=$box_text QV_BOX_TEXT=$boxes "$1" > "$log" 2>&1 &
  pid=$!
}
box_count() { grep -c '^--- end of box$' "$boxes" 2>/dev/null || true; }
# The boxes' text on one line: the box breaks its lines at spaces, which this puts back.
box_words() { sed '/^--- end of box$/d' "$boxes" 2>/dev/null | tr '\n' ' '; }

# The little-endian u32 and u16 of file $1 at byte $2.
u32_at() { od -An -tu4 -j "$2" -N4 "$1" | tr -d ' '; }
u16_at() { od -An -tu2 -j "$2" -N2 "$1" | tr -d ' '; }

# Every bit of the byte of file $1 at $2 flipped.
flip_byte() {
  local byte
  byte=$(od -An -tu1 -j "$2" -N1 "$1" | tr -d ' ')
  printf "$(printf '\\%03o' $((byte ^ 255)))" | dd of="$1" bs=1 seek="$2" conv=notrunc 2>/dev/null
}

# Where the block of type $2 of font file $1 starts (its type byte), walking the blocks from the header.
font_block_at() {
  local at=4 size
  size=$(stat -c %s "$1")
  while [ "$at" -lt "$size" ]; do
    [ "$(od -An -tu1 -j "$at" -N1 "$1" | tr -d ' ')" -eq "$2" ] && { echo "$at"; return; }
    at=$((at + 5 + $(u32_at "$1" $((at + 1)))))
  done
  fail "no block $2 in $1"
}

# Where the compressed samples of sound bank $1 start: a gzip member whose size stands before it and which runs
# to the path table, empty in the master bank, and the checksum.
bank_samples_at() {
  local size at
  size=$(stat -c %s "$1")
  [ "$(u32_at "$1" $((size - 8)))" -eq 0 ] || fail "$1 has a path table"
  for at in $(LC_ALL=C grep -obUaP '\x1f\x8b\x08' "$1" | cut -d: -f1); do
    [ "$at" -ge 4 ] && [ "$(u32_at "$1" $((at - 4)))" -eq $((size - 8 - at)) ] && { echo "$at"; return; }
  done
  fail "no sample data found in $1"
}

# Damages a file of the installation as a broken copy or disk leaves it: damage <file> <kind>
damage() {
  local file=$1 size
  size=$(stat -c %s "$file")
  case $2 in
    half) head -c $((size / 2)) "$file" > "$file.cut"; mv "$file.cut" "$file" ;;
    one-byte) head -c 1 "$file" > "$file.cut"; mv "$file.cut" "$file" ;;
    zeroed) head -c "$size" /dev/zero > "$file" ;;
    emptied) : > "$file" ;;
    flipped) flip_byte "$file" $((size / 2)) ;;  # the middle byte, every bit of it
    version-2) printf '\002' | dd of="$file" bs=1 seek=3 conv=notrunc 2>/dev/null ;;
    # A font whose header is whole and which holds nothing to draw.
    header-only) head -c 4 "$file" > "$file.cut"; mv "$file.cut" "$file" ;;
    cut-before-chars) head -c "$(font_block_at "$file" 4)" "$file" > "$file.cut"; mv "$file.cut" "$file" ;;
    no-pages)  # the common block's page count, after four u16
      local pages=$(($(font_block_at "$file" 2) + 5 + 8))
      printf '\000\000' | dd of="$file" bs=1 seek="$pages" conv=notrunc 2>/dev/null ;;
    common-size-0) printf '\000\000\000\000' | dd of="$file" bs=1 seek=$(($(font_block_at "$file" 2) + 1)) conv=notrunc 2>/dev/null ;;
    # The last glyph on the page just past the font's last (a record is 20 bytes, its page byte the 19th).
    glyph-page-past)
      local pages chars
      pages=$(u16_at "$file" $(($(font_block_at "$file" 2) + 5 + 8)))
      chars=$(font_block_at "$file" 4)
      [ "$pages" -lt 256 ] || fail "$file has $pages pages, past what a glyph's page byte can name"
      printf "$(printf '\\%03o' "$pages")" |
        dd of="$file" bs=1 seek=$((chars + 5 + $(u32_at "$file" $((chars + 1))) - 20 + 18)) conv=notrunc 2>/dev/null ;;
    # A byte of the master bank that still reads as a valid value: a bus's id (the buses follow the magic, the
    # version and their count: the master bus, music, effects), the first event's volume (after its id and bus
    # index), the last sample's rate (its rate and frame count stand before the sample data's size).
    music-bus-id) flip_byte "$file" 20 ;;
    effects-bus-id) flip_byte "$file" 28 ;;
    event-volume) flip_byte "$file" $((12 + 8 * $(u32_at "$file" 8) + 4 + 8 + 2)) ;;
    sample-rate) flip_byte "$file" $(($(bank_samples_at "$file") - 4 - 8)) ;;
    removed) rm "$file" ;;
    fifo) rm "$file"; mkfifo "$file" ;;
    *) fail "unknown damage $2" ;;
  esac
}

# A copy of the game beside links to each entry of its content.
install_copy() {
  mkdir -p "$work/install/Content"
  cp "$game" "$work/install/quillvane"
  local content entry
  content=$(cd "$(dirname "$game")" && pwd)/Content
  for entry in "$content"/*; do ln -s "$entry" "$work/install/Content/"; done
}

# The copy of the game (made on the first call) with its content folder $1 a copy of its own, and that folder's
# file $2 damaged as $3 (see damage); the rest of the content is the game's own.
damaged_copy() {
  local content
  content=$(cd "$(dirname "$game")" && pwd)/Content
  [ -d "$work/install" ] || install_copy
  rm -rf "$work/install/Content/$1"
  cp -r "$content/$1" "$work/install/Content/"
  damage "$work/install/Content/$1/$2" "$3"
}

# A copy of the game beside its content, with every string table cut short: the load fails and the crash box shows.
install_damaged() {
  install_copy
  local content table
  content=$(cd "$(dirname "$game")" && pwd)/Content
  rm "$work/install/Content/Localizations"
  cp -r "$content/Localizations" "$work/install/Content/"
  for table in "$work/install/Content/Localizations"/*; do head -c 40 "$table" > "$table.cut"; mv "$table.cut" "$table"; done
}

# A copy of the game beside its content, with a catalog of enemies that holds nothing but zeros: the load fails
# and the crash box shows.
install_zeroed_catalog() {
  install_copy
  local catalog=$work/install/Content/EnemyCatalog size
  size=$(stat -L -c %s "$catalog")
  rm "$catalog"
  head -c "$size" /dev/zero > "$catalog"
}

# Runs the command in place of the shell, as a player, who cannot open a file without the permission to: root's
# power to override permissions is dropped for it. Started in the background, so that $! is the command's process.
as_player() {
  if [ "$(id -u)" -eq 0 ]; then
    exec setpriv --inh-caps=-dac_override,-dac_read_search --bounding-set=-dac_override,-dac_read_search -- "$@"
  else
    exec "$@"
  fi
}

# Whether process $1 holds a lock on the file that stands at $2 now, as /proc/locks lists them: by process and
# by the file's inode.
holds_lock() {
  local inode
  inode=$(stat -c %i "$2" 2>/dev/null) || return 1
  awk -v pid="$1" -v inode="$inode" '$5 == pid { split($6, file, ":"); if (file[3] == inode) found = 1 }
    END { exit !found }' /proc/locks
}

# Waits until the game holds the save folder's lock, or has come as far as its window without it; fails when it
# ends first.
wait_running() {
  for _ in $(seq 600); do
    holds_lock "$pid" "$saves/game.lock" && return 0
    [ -n "$(main_window "$pid")" ] && return 0
    kill -0 "$pid" 2>/dev/null || fail "the first copy ended"
    sleep 0.1
  done
  fail "the first copy neither locked its save folder nor showed its window in a minute"
}

# The main window of the game's process $1, or nothing: a box the process shows is not taken for it.
main_window() { find_window Quillvane "$1"; }

error_boxes() { xwininfo -root -tree 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "Error": .*/\1/p'; }

listing() { (cd "$saves" && find . -printf '%p %y %s %T@\n' | sort && find . -type f -exec md5sum {} + | sort); }

# Starts a second copy of the game on the folder while the first ($pid) has it: the second must say in a box and
# on stderr that the folder is in use, and end as a failure. With "unchanged" it must also leave every file of the
# folder as it was (the first copy must be quiet then). A box the first copy shows is told apart by its id.
second_copy_is_told() {
  local first=$pid before box="" id
  before=$(error_boxes)
  [ "${1:-}" = unchanged ] && listing > "$work/before.txt"
  "$game" > "$work/second.log" 2>&1 &
  pid=$!
  for _ in $(seq 600); do
    for id in $(error_boxes); do grep -qxF "$id" <<< "$before" || box=$id; done
    [ -n "$box" ] && break
    [ -n "$(main_window "$pid")" ] && { cat "$work/second.log"; fail "the second copy runs beside the first"; }
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$box" ] || { cat "$work/second.log"; fail "the second copy showed no box"; }
  "$closer" "$box"
  wait_exit
  grep -qF "Another copy of the game is using the save folder $saves" "$work/second.log" ||
    { cat "$work/second.log"; fail "the second copy did not say the folder is in use"; }
  [ "$status" -eq 1 ] || fail "the second copy's exit status is $status"
  if [ "${1:-}" = unchanged ]; then
    listing > "$work/after.txt"
    diff "$work/before.txt" "$work/after.txt" || fail "the second copy changed the save folder"
  fi
  pid=$first
}

# Closes each box the game shows until its window comes; their number goes to $boxes. The game must show one.
close_boxes_until_window() {
  local box
  boxes=0
  for _ in $(seq 600); do
    box=$(error_boxes | head -n 1)
    if [ -n "$box" ]; then
      "$closer" "$box"; boxes=$((boxes + 1))
      for _ in $(seq 100); do error_boxes | grep -qxF "$box" || break; sleep 0.1; done
      continue
    fi
    [ -n "$(main_window "$pid")" ] && { [ "$boxes" -ge 1 ] && return 0; fail "the window came, and no box"; }
    kill -0 "$pid" 2>/dev/null || fail "the game ended"
    sleep 0.1
  done
  fail "no window in a minute"
}

case "$case_name" in
no-sound-device)
  # No usable sound device: the game plays on silently and says so once.
  SDL_AUDIODRIVER=no-such-driver start
  close_game
  [ "$status" -eq 0 ] || fail "exit status $status"
  [ "$(grep -c '^Sound is off: ' "$log")" -eq 1 ] || fail "not one line about the sound"
  ;;

damaged-content)
  # A damaged string table: the crash handler names corrupted files in a box, prints the error with its call
  # stack, writes crash.log (one line break per line, ISO 8601 date) and leaves the settings as they were.
  install_damaged
  printf 'Language=EN\nTimer=True\n' > "$saves/settings.ini"
  start "$work/install/quillvane"
  close_box
  wait_exit
  [ "$status" -eq 1 ] || fail "exit status $status"
  grep -q '^Quillvane stopped: std::runtime_error: Loading exception$' "$log" || fail "no error on stderr"
  grep -q '^  caused by qv::FormatError: Localizations/EN: ' "$log" || fail "no cause on stderr"
  grep -q '^#1 qv::Localization::Load' "$log" || fail "no call stack on stderr"
  crash=$saves/crash.log
  [ -s "$crash" ] || fail "no crash.log"
  grep -Eq '^Date: [0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}[+-][0-9]{2}:[0-9]{2}$' "$crash" || fail "date not ISO 8601"
  ! grep -q '^$' "$crash" || fail "blank lines in crash.log"
  grep -q 'qv::Localization::Load' "$crash" || fail "no call stack in crash.log"
  [ "$(cat "$saves/settings.ini")" = "$(printf 'Language=EN\nTimer=True')" ] || fail "settings.ini was changed"
  [ ! -e "$saves/settings.ini.crashed" ] || fail "settings.ini was set aside"
  ;;

full-disk)
  # The save folder on a full disk: the player is told once, the game plays on and ends normally.
  if mount -t tmpfs -o size=64k tmpfs "$saves" 2>/dev/null; then
    mounted=$saves
    dd if=/dev/zero of="$saves/filler" bs=4k 2>/dev/null || true
    start
  else
    # No mount allowed here: the game runs in a mount namespace of its own, where the full disk is its alone.
    unshare -rm sh -c 'mount -t tmpfs -o size=64k tmpfs "$1" && { dd if=/dev/zero of="$1/filler" bs=4k 2>/dev/null; exec "$2"; }' \
      sh "$saves" "$game" > "$log" 2>&1 &
    pid=$!
  fi
  close_box
  close_game
  [ "$status" -eq 0 ] || fail "exit status $status"
  grep -q "^Cannot write $saves/settings.ini: No space left on device (error 28); " "$log" || fail "no reason on stderr"
  [ ! -e "$saves/settings.ini" ] || fail "a settings.ini was written"
  [ ! -e "$saves/crash.log" ] || fail "the game crashed"
  ;;

term-at-box)
  # A TERM while the crash box waits for OK (a session ending, a service manager stopping the game) ends the game
  # at once, as it would without the box; the box goes with it.
  install_damaged
  start "$work/install/quillvane"
  [ -n "$(wait_window Error)" ] || fail "no message box"
  kill -TERM "$pid"
  status=0
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "the game waited on with its box after a TERM"
  wait "$pid" || status=$?
  pid=""
  [ "$status" -ne 0 ] || fail "exit status 0 after a TERM"
  for _ in $(seq 50); do [ -z "$(find_window Error)" ] && break; sleep 0.1; done
  [ -z "$(find_window Error)" ] || fail "the box outlived the game"
  ;;

bad-resolution)
  # Sizes no window can have are clamped to [480×270, the desktop] as the file is read.
  for size in "0 -7" "100000 2147483647"; do
    set -- $size
    printf 'ResolutionWidth=%s\nResolutionHeight=%s\n' "$1" "$2" > "$saves/settings.ini"
    start
    window=$(wait_window Quillvane "$pid")
    [ -n "$window" ] || fail "no window for $size"
    geometry=$(settled_geometry) || fail "the window for $size did not settle"
    width=${geometry%x*}; height=${geometry#*x}
    echo "settings $size: window $geometry"
    [ "$width" -ge 480 ] && [ "$height" -ge 270 ] || fail "window $geometry below the canvas"
    [ "$width" -le 1920 ] && [ "$height" -le 1080 ] || fail "window $geometry beyond the desktop"
    close_until_exit
    [ "$status" -eq 0 ] || fail "exit status $status"
  done
  ;;

damaged-settings)
  # A settings.ini of nothing but zeros: kept as settings.ini.damaged, the player told so in a box and on
  # stderr, the defaults written in its place.
  head -c 4096 /dev/zero > "$saves/settings.ini"
  start
  close_box
  close_game
  grep -q "^Preferences file $saves/settings.ini is damaged (.*); kept as $saves/settings.ini.damaged, " "$log" ||
    fail "stderr does not name the file"
  [ "$status" -eq 0 ] || fail "exit status $status"
  [ "$(stat -c %s "$saves/settings.ini.damaged")" -eq 4096 ] || fail "the damaged file was not kept"
  [ "$(wc -l < "$saves/settings.ini")" -eq 28 ] || fail "the defaults were not written"
  ;;

settings-not-a-file)
  # settings.ini in a form that is no file: the game neither waits on it nor reads it without end. It says why in a
  # box and on stderr, keeps it aside as it was (the link, not what it leads to) and goes on with the defaults.
  for kind in fifo zero loop; do
    rm -rf "$saves"; mkdir -p "$saves"
    case $kind in
      fifo) mkfifo "$saves/settings.ini"; reason="it is a named pipe, not a file" ;;
      zero) ln -s /dev/zero "$saves/settings.ini"; reason="it is a link to /dev/zero, which is a device, not a file" ;;
      loop)
        ln -s settings.ini.a "$saves/settings.ini"; ln -s settings.ini.b "$saves/settings.ini.a"
        ln -s settings.ini.a "$saves/settings.ini.b"; reason="it is a link that leads round in a loop" ;;
    esac
    start_bounded
    close_box
    close_game
    echo "settings.ini as $kind: exit status $status"
    grep -qF "Preferences file $saves/settings.ini is damaged ($reason); kept as $saves/settings.ini.damaged, using the defaults" "$log" ||
      fail "stderr does not say why $saves/settings.ini ($kind) cannot be read"
    [ "$status" -eq 0 ] || fail "exit status $status with settings.ini as $kind"
    case $kind in
      fifo) [ -p "$saves/settings.ini.damaged" ] || fail "the FIFO was not kept" ;;
      zero) [ "$(readlink "$saves/settings.ini.damaged")" = /dev/zero ] || fail "the link to /dev/zero was not kept" ;;
      loop) [ "$(readlink "$saves/settings.ini.damaged")" = settings.ini.a ] || fail "the loop's link was not kept" ;;
    esac
    [ -f "$saves/settings.ini" ] && [ ! -L "$saves/settings.ini" ] || fail "no settings file in place of $kind"
    [ "$(wc -l < "$saves/settings.ini")" -eq 28 ] || fail "the defaults were not written in place of $kind"
  done
  ;;

tuning-file-not-a-file)
  # A folder where the installation's tuning file would be: not taken for "no file", but for a damaged
  # installation, which ends the start with the box that says so and names the file.
  install_copy
  tuning=$work/install/Content/GameSettings.ini
  mkdir "$tuning"
  start "$work/install/quillvane"
  close_box
  wait_exit
  [ "$status" -eq 1 ] || fail "exit status $status"
  grep -qF "Quillvane stopped: qv::TuningFileError: \"$tuning\": it is a folder, not a file" "$log" ||
    fail "stderr does not name the tuning file and why"
  [ -d "$tuning" ] || fail "the folder in the tuning file's place was moved"
  ;;

picture-not-a-file)
  # A folder where a picture of the content build would be: the damaged installation's box names that folder
  # and why, not a PNG that was never made, and the folder is left where it is.
  install_copy
  picture=$work/install/Content/common_0.qvtex
  rm "$picture"
  mkdir "$picture"
  start "$work/install/quillvane"
  close_box
  wait_exit
  [ "$status" -eq 1 ] || fail "exit status $status"
  grep -qxF "  caused by qv::ContentLoadException: Content asset 'common_0' cannot be read ($picture: it is a folder, not a file)" "$log" ||
    fail "stderr does not name the folder in the picture's place and why"
  ! grep -q 'common_0\.png' "$log" || fail "a PNG that was never made is named"
  [ -d "$picture" ] || fail "the folder in the picture's place was moved"
  ;;

content-not-a-file)
  # A catalog that is a named pipe, a string table that is a link to /dev/zero: the start ends with the damaged
  # installation's box naming the file and what stands there, neither waiting on it nor reading it without end.
  install_copy
  content=$(cd "$(dirname "$game")" && pwd)/Content
  rm "$work/install/Content/Localizations"
  cp -r "$content/Localizations" "$work/install/Content/"
  for kind in catalog table; do
    case $kind in
      catalog) file=$work/install/Content/RoomCatalog; reason="it is a named pipe, not a file"
               rm "$file"; mkfifo "$file" ;;
      table) file=$work/install/Content/Localizations/EN; reason="it is a link to /dev/zero, which is a device, not a file"
             rm -f "$work/install/Content/RoomCatalog"; ln -s "$content/RoomCatalog" "$work/install/Content/RoomCatalog"
             rm "$file"; ln -s /dev/zero "$file" ;;
    esac
    ( ulimit -v 3000000; exec "$work/install/quillvane" ) > "$log" 2>&1 &
    pid=$!
    close_box
    wait_exit
    echo "$kind: exit status $status"
    [ "$status" -eq 1 ] || fail "exit status $status with the $kind as $reason"
    grep -qF "Cannot read $file ($reason)" "$log" || fail "stderr does not name $file and why"
  done
  ;;

sound-bank-not-a-file)
  # A sound bank that is a named pipe: the game plays on silently, as without a sound device, and says once which
  # file and why, on stderr and in a box, never waiting on it.
  install_copy
  content=$(cd "$(dirname "$game")" && pwd)/Content
  rm "$work/install/Content/Sounds"
  cp -r "$content/Sounds" "$work/install/Content/"
  bank=$work/install/Content/Sounds/Master.bank
  rm "$bank"; mkfifo "$bank"
  start "$work/install/quillvane"
  close_box
  close_game
  [ "$status" -eq 0 ] || fail "exit status $status"
  grep -qxF "Sound is off: Sound system couldn't load bank Master: ERR_FILE_BAD ($bank: it is a named pipe, not a file)" "$log" ||
    fail "stderr does not name the bank and why"
  [ -p "$bank" ] || fail "the pipe in the bank's place was moved"
  ;;

damaged-sound-banks)
  # Each sound bank cut to half, zeroed, emptied, with a byte flipped, removed or a named pipe, and the master bank
  # with a byte flipped in a bus's id, an event's volume or a sample's rate, with sound on (-noSound never reads a
  # bank): the game plays on silently as before, says why on one line of stderr, and tells the player once in a box
  # which file, what is wrong with it and what brings the sound back.
  judged=0; cases=0; short=""
  damages=()
  for name in Master.bank Master.strings.bank; do
    for kind in half zeroed emptied flipped removed fifo; do damages+=("$name $kind"); done
  done
  for kind in music-bus-id effects-bus-id event-volume sample-rate; do damages+=("Master.bank $kind"); done
  for damaged in "${damages[@]}"; do
    read -r name kind <<< "$damaged"
    cases=$((cases + 1))
    damaged_copy Sounds "$name" "$kind"
    bank=$work/install/Content/Sounds/$name
    start_reading_boxes "$work/install/quillvane"
    close_box
    title=yes
    settled_geometry > /dev/null || title=""
    close_game
    said=$(grep '^Sound is off: ' "$log" || true)
    words=$(box_words)
    echo "$name $kind: exit status $status; stderr: $said; box: $words"
    problem=""
    [ "$status" -eq 0 ] || problem="exit status $status"
    [ -n "$title" ] || problem="$problem; the title never showed after the box"
    [ "$(grep -c '^Sound is off: ' "$log")" -eq 1 ] || problem="$problem; not one line about the sound"
    [[ "$said" == *"($bank: "* ]] || problem="$problem; stderr does not name the bank"
    [ "$(box_count)" -eq 1 ] || problem="$problem; $(box_count) boxes"
    [[ "$words" == *"The sound file $bank cannot be loaded: "* ]] || problem="$problem; the box does not name the bank"
    [[ "$words" == *"goes on without sound until it is installed again"* ]] || problem="$problem; the box does not say what follows"
    if [ "$kind" = fifo ] && [ ! -p "$bank" ]; then problem="$problem; the pipe was moved"; fi
    if [ -z "$problem" ]; then judged=$((judged + 1)); else short="$short
  $name $kind:$problem"; fi
  done
  echo "$judged of $cases damaged sound banks named in one box, the game playing on"
  [ "$judged" -eq "$cases" ] || fail "short:$short"
  ;;

damaged-font-headers)
  # Each font emptied, one byte long, zeroed or with a version byte of 2, or with a whole header and nothing to
  # draw (cut to its header or before its characters, no pages, a common block of size 0), or with a glyph on a
  # page it does not have: the damaged installation's box names the font's file, and the start ends as a failure.
  judged=0; cases=0; short=""
  for font in pixelated highdef highdef_cjk; do
    for kind in emptied one-byte zeroed version-2 header-only cut-before-chars no-pages common-size-0 glyph-page-past; do
      cases=$((cases + 1))
      damaged_copy Fonts "$font.fnt" "$kind"
      start_reading_boxes "$work/install/quillvane"
      close_box
      wait_exit
      words=$(box_words)
      echo "$font.fnt $kind: exit status $status; box: $words"
      problem=""
      [ "$status" -eq 1 ] || problem="exit status $status"
      [ "$(box_count)" -eq 1 ] || problem="$problem; $(box_count) boxes"
      [[ "$words" == *"Damaged: Fonts/$font.fnt: "* ]] || problem="$problem; the box does not name the font"
      grep -qF "Fonts/$font.fnt: " "$log" || problem="$problem; stderr does not name the font"
      if [ -z "$problem" ]; then judged=$((judged + 1)); else short="$short
  $font.fnt $kind:$problem"; fi
    done
  done
  echo "$judged of $cases damaged font headers named in the box"
  [ "$judged" -eq "$cases" ] || fail "short:$short"
  ;;

box-turned-away)
  # The display turns the first two boxes away, as a loaded X server turns a new client away for a moment, or turns
  # every box away for 8 seconds, as a display busy for that long does (the game's window waits longer): the damaged
  # installation's box still comes, and nothing says it could not be shown.
  damaged_copy Fonts pixelated.fnt zeroed
  judged=0; cases=0; short=""
  for refusal in QV_BOX_TURN_AWAY=2 QV_BOX_TURN_AWAY_SECONDS=8; do
    cases=$((cases + 1))
    asked=$SECONDS
    export "${refusal?}"
    start_reading_boxes "$work/install/quillvane"
    unset "${refusal%%=*}"
    close_box
    wait_exit
    problem=""
    [ "$status" -eq 1 ] || problem="exit status $status"
    [ "$(box_count)" -eq 1 ] || problem="$problem; $(box_count) boxes shown"
    [[ "$(box_words)" == *"Damaged: Fonts/pixelated.fnt: "* ]] || problem="$problem; the box does not name the font: $(box_words)"
    grep -q "could not be shown" "$log" && problem="$problem; stderr says the box could not be shown: $(cat "$log")"
    echo "$refusal: the box came $((SECONDS - asked)) s after the start; exit status $status"
    if [ -z "$problem" ]; then judged=$((judged + 1)); else short="$short
  $refusal:$problem"; fi
  done
  echo "$judged of $cases boxes turned away by the display shown all the same"
  [ "$judged" -eq "$cases" ] || fail "short:$short"
  ;;

home-is-a-file | save-folder-is-a-file)
  # No save folder can be made: the game says why, on stderr and in a box naming the file in the way, and ends
  # as a failure.
  if [ "$case_name" = home-is-a-file ]; then
    rm -rf "$HOME"; printf 'not a folder' > "$HOME"; blocker=$HOME
  else
    rm -rf "$saves"; printf 'not a folder' > "$saves"; blocker=$saves
  fi
  start
  close_box
  wait_exit
  [ "$status" -eq 1 ] || fail "exit status $status"
  grep -q "^Quillvane stopped: qv::SaveFolderError: .*Cannot create the save folder.*\[$saves\]" "$log" || fail "no error on stderr"
  grep -q '^No crash log was written' "$log" || fail "stderr does not say that no log was written"
  [ "$(cat "$blocker")" = "not a folder" ] || fail "the file in the way was changed"
  ;;

fifo-at-tmp)
  # A first start with a named pipe where the settings' temporary file goes, and a link where the key maps' go:
  # the window comes, the settings are written in place of the pipe, and nothing is written where the link leads.
  mkfifo "$saves/settings.ini.tmp"
  printf 'not the game'"'"'s' > "$work/outside"
  ln -s "$work/outside" "$saves/keyboard.map.tmp"
  start
  close_game
  [ "$status" -eq 0 ] || fail "exit status $status"
  [ -f "$saves/settings.ini" ] && [ ! -L "$saves/settings.ini" ] || fail "no settings file was written"
  [ "$(wc -l < "$saves/settings.ini")" -eq 28 ] || fail "the settings were not written whole"
  [ ! -e "$saves/settings.ini.tmp" ] || fail "something is left at the settings' temporary name"
  [ "$(cat "$work/outside")" = "not the game's" ] || fail "a write went through the link"
  ;;

two-copies)
  # A second copy started on the folder the first one uses: it says why in a box and on stderr, ends as a failure
  # and leaves every file of the folder as it was; the first plays on and ends normally.
  start
  [ -n "$(wait_window Quillvane "$pid")" ] || fail "no window for the first copy"
  sleep 2
  first=$pid
  listing() { (cd "$saves" && find . -printf '%p %y %s %T@\n' | sort && find . -type f -exec md5sum {} + | sort); }
  listing > "$work/before.txt"
  "$game" > "$work/second.log" 2>&1 &
  pid=$!
  close_box
  wait_exit
  second_status=$status
  pid=$first
  cat "$work/second.log"
  [ "$second_status" -eq 1 ] || fail "the second copy's exit status is $second_status"
  grep -qF "Another copy of the game is using the save folder $saves" "$work/second.log" || fail "the second copy did not say why"
  listing > "$work/after.txt"
  diff "$work/before.txt" "$work/after.txt" || fail "the second copy changed the save folder"
  kill -0 "$pid" 2>/dev/null || fail "the first copy ended"
  close_game
  [ "$status" -eq 0 ] || fail "the first copy's exit status is $status"
  ;;

lock-odd)
  # Something other than a plain file at game.lock: the first copy puts a fresh file in its place and locks that
  # (where a link led is left as it was), and a second copy started beside it is told that the folder is in use.
  printf "the player's own" > "$work/elsewhere"
  lock=$saves/game.lock
  for kind in fifo socket empty-folder dangling-link link-to-file link-to-zero unopenable; do
    rm -rf "$saves"; mkdir -p "$saves"
    case $kind in
      fifo) mkfifo "$lock" ;;
      socket) perl -MSocket -e 'socket(my $s, PF_UNIX, SOCK_STREAM, 0) or die "$!\n"; bind($s, pack_sockaddr_un($ARGV[0])) or die "$!\n"' "$lock" ;;
      empty-folder) mkdir "$lock" ;;
      dangling-link) ln -s "$work/gone/game.lock" "$lock" ;;
      link-to-file) ln -s "$work/elsewhere" "$lock" ;;
      link-to-zero) ln -s /dev/zero "$lock" ;;
      unopenable) : > "$lock"; chmod 000 "$lock" ;;
    esac
    as_player "$game" > "$log" 2>&1 &
    pid=$!
    wait_running
    second_copy_is_told
    kill -KILL "$pid"; wait "$pid" 2>/dev/null || true; pid=""
    echo "game.lock as $kind: the second copy was told"
    [ -f "$lock" ] && [ ! -L "$lock" ] || fail "game.lock as $kind was not replaced by a file"
    [ "$(cat "$work/elsewhere")" = "the player's own" ] || fail "the file a link led to was changed"
    [ ! -e "$work/gone" ] || fail "where a dangling link led was made"
    ! grep -q "cannot be taken" "$log" || fail "the first copy did not lock the folder with game.lock as $kind"
  done
  ;;

lock-unlockable)
  # A save folder that cannot be locked: a folder with something in it at game.lock, a folder the player cannot
  # write with no game.lock, a read-only file system. The player is told once, in a box and on stderr, and the
  # game goes on.
  for kind in full-folder read-only-folder read-only-mount; do
    rm -rf "$saves"; mkdir -p "$saves"
    case $kind in
      full-folder)
        mkdir -p "$saves/game.lock/kept"; reason="it is a folder with something in it, not a file"; expected=1
        as_player "$game" > "$log" 2>&1 & ;;
      read-only-folder)
        chmod a-w "$saves"; reason="it cannot be made (Permission denied)"; expected=2
        as_player "$game" > "$log" 2>&1 & ;;
      read-only-mount)
        # In a mount namespace of the game's own, where the folder is mounted again, read-only.
        reason="it cannot be made (Read-only file system)"; expected=2
        ro='mount --bind "$1" "$1" && mount -o remount,ro,bind "$1" "$1" && exec "$2"'
        if [ "$(id -u)" -eq 0 ]; then unshare -m sh -c "$ro" sh "$saves" "$game" > "$log" 2>&1 &
        else unshare -rm sh -c "$ro" sh "$saves" "$game" > "$log" 2>&1 &
        fi ;;
    esac
    pid=$!
    close_boxes_until_window
    close_until_exit
    echo "save folder with $kind: $boxes boxes, exit status $status"
    [ "$status" -eq 0 ] || fail "exit status $status with $kind"
    # The lock's box, and with a read-only folder the box of the settings that cannot be written.
    [ "$boxes" -eq "$expected" ] || fail "$boxes boxes with $kind, not $expected"
    [ "$(grep -c "^The save folder's lock $saves/game.lock cannot be taken ($reason): the game goes on" "$log")" -eq 1 ] ||
      fail "stderr does not say once that the folder with $kind cannot be locked"
    [ "$kind" != full-folder ] || [ -d "$saves/game.lock/kept" ] || fail "what the folder at game.lock held is gone"
    [ "$kind" = full-folder ] || [ ! -e "$saves/game.lock" ] || fail "a game.lock was made in the read-only folder"
    chmod u+w "$saves"
  done
  ;;

lock-crash-box)
  # The first copy stops on a damaged catalog and waits in its crash box: the folder is its own until it ends, so
  # a second copy started then is told the folder is in use and changes nothing there. The first writes crash.log
  # once its box is closed.
  install_zeroed_catalog
  start "$work/install/quillvane"
  [ -n "$(wait_window Error)" ] || fail "no crash box"
  second_copy_is_told unchanged
  holds_lock "$pid" "$saves/game.lock" || fail "the crash box shows with the save folder let go"
  close_box
  wait_exit
  [ "$status" -eq 1 ] || fail "the first copy's exit status is $status"
  grep -q '^#[0-9]* qv::EnemyCatalog::Load' "$log" || fail "the crash is not the catalog's"
  [ -s "$saves/crash.log" ] || fail "no crash.log"
  ;;

lock-killed-box)
  # A game killed while a box of its own is up leaves the box on screen, drawn by a process of its own that
  # outlives it. That process holds no lock: the next start runs. Seen with the box of a running game (damaged
  # settings) and with the crash box.
  install_zeroed_catalog
  for box in settings crash; do
    rm -rf "$saves"; mkdir -p "$saves"
    case $box in
      settings) head -c 4096 /dev/zero > "$saves/settings.ini"; start ;;
      crash) start "$work/install/quillvane" ;;
    esac
    shown=$(wait_window Error)
    [ -n "$shown" ] || fail "no $box box"
    drawer=$(ps -o pid= --ppid "$pid" | tr -d ' ')
    [ -n "$drawer" ] || fail "no process of its own draws the $box box"
    spare="$spare $drawer"
    kill -KILL "$pid"; wait "$pid" 2>/dev/null || true; pid=""
    [ -n "$(find_window Error)" ] && kill -0 "$drawer" 2>/dev/null || fail "the $box box went with the game"
    rm -f "$saves"/settings.ini*
    start
    for _ in $(seq 600); do
      [ -n "$(main_window "$pid")" ] && break
      grep -q "Another copy" "$log" && fail "the start after the killed game's $box box was told the folder is in use"
      kill -0 "$pid" 2>/dev/null || { wait_exit; fail "the start after the killed game's $box box ended (status $status)"; }
      sleep 0.1
    done
    [ -n "$(main_window "$pid")" ] || fail "no window for the start after the killed game's $box box"
    close_until_exit
    echo "after a killed game's $box box: the next start ran, exit status $status"
    [ "$status" -eq 0 ] || fail "exit status $status"
    ! grep -q "Another copy" "$log" || fail "the next start was told the folder is in use"
    kill -KILL "$drawer"
  done
  ;;

*) echo "unknown case $case_name"; exit 2 ;;
esac
cat "$log"
echo "$case_name: passed"
