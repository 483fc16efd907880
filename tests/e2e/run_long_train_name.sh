#!/usr/bin/env bash
# Writes a fresh demo data set and starts the simulator on it, on the display with_xvfb.sh gives
# it, and drives it as a user would: loads the first situation, opens Edit > "Train Consist . . .",
# types a train name of 300 characters, ticks "Save Train to file" and presses OK.
# Passes when the box that answers fits well inside the screen (at most 640 pixels wide), the
# rail yard stays open and no train file is written.
set -euo pipefail
. "$(dirname "$0")/kestrovane_session.sh"
probe="$1"
program="$2"
make_demo_data="$3"
workdir="$4"

ready="RE-RUZ125: Ready"
yard="Marshall your train . . ."
box="Kestrovane"  # the caption of the simulator's message boxes

write_demo_root
trains_before=$(ls "$workdir/root/rail yard")

start_kestrovane

# Prints the width of a window.
width() {
  local w
  read -r w _ < <("$probe" size 5 "$1" | tail -n 1)
  echo "${w:-0}"
}

"$probe" keys 60 "Kestrovane: Select Situation" Down Return >/dev/null ||
  fail "the first screen did not come up"
window=$(shown 60 "$ready" "$box") || fail "the cab window did not come up"
[ "$window" = "$ready" ] || fail "\"$window\" came up in place of the ready cab window"

# File's title, then Right to the Edit menu, whose first entry is "Train Consist . . .".
read -r _ height < <("$probe" size 5 "$ready" | tail -n 1)
"$probe" menu 20 "$ready" 20 $(((height - 524) / 2)) Right Return >/dev/null ||
  fail "cannot choose \"Train Consist . . .\" from the Edit menu"

# The train name field (8, 410, 200 x 22) and the check box below it; OK sits 155 pixels left
# of the window's right edge less its 8-pixel margin, 540 pixels down.
"$probe" drag 20 "$yard" 100 421 100 421 >/dev/null || fail "the rail yard did not open"
"$probe" keys 5 "$yard" Ctrl+a >/dev/null || fail "cannot select the train name"
"$probe" type 20 "$yard" "$(printf 'x%.0s' $(seq 1 300))" >/dev/null || fail "cannot type the train name"
"$probe" drag 5 "$yard" 20 448 20 448 >/dev/null || fail "cannot tick \"Save Train to file\""
ok_x=$(($(width "$yard") - 8 - 155 + 37))
"$probe" drag 5 "$yard" "$ok_x" 552 "$ok_x" 552 >/dev/null || fail "cannot press OK"

"$probe" wait 20 "$box" >/dev/null || fail "no box answered OK"
box_width=$(width "$box")
[ "$box_width" -gt 0 ] && [ "$box_width" -le 640 ] || fail "the box is $box_width pixels wide"
"$probe" keys 5 "$box" Return >/dev/null || fail "cannot close the box"
"$probe" wait 5 "$yard" >/dev/null || fail "the rail yard closed"
[ "$(ls "$workdir/root/rail yard")" = "$trains_before" ] || fail "a train file was written"

"$probe" close 5 "$yard" >/dev/null || fail "cannot close the rail yard"
close_kestrovane "$ready"
echo "the box for a train name of 300 characters is $box_width pixels wide and nothing was written"
