#!/usr/bin/env bash
# How a run's end is told, on seeds whose end once hid what happened:
# - seed 3742 goes through four worlds (0, 2, 3, 5), and its line must list each level it loaded;
# - seed 55's game time runs out while play is stopped (a level loading), and the run must play on until play
#   resumes and say so, not end "ok" on a state it never saw settle;
# - a game that ends its own loop (asked to at step 6000, as the title's Exit asks) played less than the soak asked:
#   a finding, never "ok".
#   soak_run_ends.sh <soak>
set -uo pipefail
soak=$1
passed=0
judged=0
check() {  # check <seed> <what> <pattern the run's line must match> [<status the run must end with>]
  judged=$((judged + 1))
  line=$("$soak" --seed "$1" | head -n 1)
  status=${PIPESTATUS[0]}
  if [ "$status" -eq "${4:-0}" ] && [[ "$line" =~ $3 ]]; then
    passed=$((passed + 1))
  else
    echo "seed $1 does not show $2 (status $status): $line"
  fi
}
check 3742 "its four worlds' levels" 'ok, 1800 s of game time, [0-9]+ rooms, levels 0 2 3 5($| )'
check 55 "the run played on past its time while play was stopped" \
  'ok, 60[0-9] s of game time, .*\(played on from 600 s: play stopped\)$'
QV_SOAK_EXIT=17:6000 check 17 "the game's own end of its loop as a finding" \
  '^seed 17: FAILURE, .*the game ended its own loop after 100 s of game time' 1
echo "$passed of $judged run ends told as they happened"
[ "$passed" -eq "$judged" ]
