#!/usr/bin/env bash
# Writes a fresh demo data set and starts the simulator on it, on the display with_xvfb.sh gives
# it, and drives it as a user would: loads the first situation, opens Edit > "Train Consist . . .",
# types a train name of 300 characters, ticks "Save Train to file" and presses OK.
# Passes when the box that answers fits well inside the screen (at most 640 pixels wide), the
# rail yard stays open and no train file is written.
set -euo pipefail
. "$(dirname "$0")/kestrovane_session.sh"
. "$(dirname "$0")/rail_yard_steps.sh" "$@"

write_demo_root
trains_before=$(ls "$workdir/root/rail yard")

load_first_situation
window=$(shown 60 "$ready" "$box") || fail "the cab window did not come up"
[ "$window" = "$ready" ] || fail "\"$window\" came up in place of the ready cab window"

# The train name field (8, 410, 200 x 22) and the check box below it.
open_yard
"$probe" drag 20 "$yard" 100 421 100 421 >/dev/null || fail "cannot click the train name"
"$probe" keys 5 "$yard" Ctrl+a >/dev/null || fail "cannot select the train name"
"$probe" type 20 "$yard" "$(printf 'x%.0s' $(seq 1 300))" >/dev/null || fail "cannot type the train name"
"$probe" drag 5 "$yard" 20 448 20 448 >/dev/null || fail "cannot tick \"Save Train to file\""
press_ok
box_width=$(width "$box")
[ "$box_width" -gt 0 ] && [ "$box_width" -le 640 ] || fail "the box is $box_width pixels wide"
"$probe" keys 5 "$box" Return >/dev/null || fail "cannot close the box"
"$probe" wait 5 "$yard" >/dev/null || fail "the rail yard closed"
[ "$(ls "$workdir/root/rail yard")" = "$trains_before" ] || fail "a train file was written"

"$probe" close 5 "$yard" >/dev/null || fail "cannot close the rail yard"
close_kestrovane "$ready"
echo "the box for a train name of 300 characters is $box_width pixels wide and nothing was written"
