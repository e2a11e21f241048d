#!/usr/bin/env bash
# The soak's driver tells a seed stopped by a step that never ended from one the wall-clock budget cut short.
# Seed 1's run stalls at its 120th step (QV_SOAK_STALL); the others play far more game time than the budget allows.
# Seed 1 must be reported as hung, as a finding, and named apart; the budget's last seeds as cut short, and
# never seed 1 among them.
#   soak_hung.sh <soak>
set -euo pipefail
soak=$1
out=$(mktemp)
trap 'rm -f "$out"' EXIT
fail() { echo "--- the soak's output"; cat "$out"; echo "FAILED: $*"; exit 1; }

status=0
QV_SOAK_STALL=1:120 "$soak" --seconds 15 --jobs 2 --game-seconds 20000 --hang-seconds 3 > "$out" || status=$?
[ "$status" -eq 1 ] || fail "the soak ended with status $status, not 1 (a finding)"
grep -q '^seed 1: HUNG, .* -- a step had not ended after 3 s \[step 121, ' "$out" || fail "seed 1 is not told as hung"
totals=$(grep '^soak: [0-9]* runs, seeds 1 to ' "$out") || fail "no line of the seeds played"
[[ "$totals" == *"(hung, 1: 1)"* ]] || fail "the hung seeds are not '1': $totals"
cut=$(sed -n 's/.*(cut short by the clock, [0-9]*:\([0-9 ]*\)).*/\1/p' <<< "$totals")
[ -n "$cut" ] || fail "no seed was cut short by the clock: $totals"
for seed in $cut; do [ "$seed" != 1 ] || fail "the hung seed is also told as cut short: $totals"; done
grep -q '^  seed 1: HUNG' "$out" || fail "the hung seed is not among the findings"
echo "seed 1 told as hung, seeds$cut as cut short"
