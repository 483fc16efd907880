#!/usr/bin/env bash
# Writes a fresh demo data set and starts the simulator on it, on the display with_xvfb.sh gives
# it, and drives it as a user would: loads the first situation, opens Edit > "Train Consist . . .",
# places one more car after the train with "Save Train to file" unticked and presses OK.
# Passes when a box asks before the train made up is dropped: Cancel keeps the rail yard open with
# that train (OK asks again), "No" closes it with the train file as it was, and, the car placed
# again, "Yes" saves the train over the file once the user agrees to replace it.
set -euo pipefail
. "$(dirname "$0")/kestrovane_session.sh"
. "$(dirname "$0")/rail_yard_steps.sh" "$@"

write_demo_root
cp "$train" "$workdir/before.trn"

load_first_situation
window=$(shown 60 "$ready" "$box") || fail "the cab window did not come up"
[ "$window" = "$ready" ] || fail "\"$window\" came up in place of the ready cab window"

# The car goes to position 5, the first cell of the second row, just after the five vehicles.
open_yard
place_vehicle 83 290 87
press_ok
"$probe" keys 5 "$box" Escape >/dev/null || fail "cannot answer Cancel"
"$probe" wait 5 "$yard" >/dev/null || fail "Cancel closed the rail yard"
press_ok
"$probe" keys 5 "$box" n >/dev/null || fail "cannot answer No"
cmp -s "$train" "$workdir/before.trn" || fail "No changed the train file"

# The yard closed: the cab window's menu works again.
open_yard
place_vehicle 83 290 87
press_ok
"$probe" keys 5 "$box" Return >/dev/null || fail "cannot answer Yes"
"$probe" wait 20 "$box" >/dev/null || fail "no box asked to replace the train file"
"$probe" keys 5 "$box" Return >/dev/null || fail "cannot agree to replace the train file"
close_saved_box

before=$(stat -c %s "$workdir/before.trn")
[ "$(stat -c %s "$train")" -eq $((before + 120)) ] || fail "the train file does not hold one more vehicle"
cmp -s -n "$before" "$train" "$workdir/before.trn" || fail "the train's own vehicles changed in its file"

close_kestrovane "$ready"
echo "OK asked: Cancel kept the yard, No kept the file, Yes saved the train with one more car"
