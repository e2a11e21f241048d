#!/usr/bin/env bash
# Three seeds whose player once stood in the tutorial's altar room until the run's time was spent: its doors stay
# shut until the altar is woken, and the player never went to it. Each must now play its game time to the end,
# out of the tutorial (its level 4) into world 1 (level 0), which is only reached through that room.
#   soak_altar_seeds.sh <soak>
set -uo pipefail
soak=$1
seeds=(9980841 9980937 9983693)
passed=0
for seed in "${seeds[@]}"; do
  line=$("$soak" --seed "$seed" --game-seconds 300 | head -n 1)
  status=${PIPESTATUS[0]}
  if [ "$status" -eq 0 ] && [[ "$line" == "seed $seed: ok, 300 s of game time, "*", levels 4 0"* ]]; then
    passed=$((passed + 1))
  else
    echo "seed $seed (status $status): $line"
  fi
done
echo "$passed of ${#seeds[@]} altar-room seeds played to their end through the altar room"
[ "$passed" -eq "${#seeds[@]}" ]
