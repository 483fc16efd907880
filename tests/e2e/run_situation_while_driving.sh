#!/usr/bin/env bash
# Writes a fresh demo data set whose first situation has a start time no clock has, and drives
# the simulator on it as a user would: the first screen's "Load" brings one box that names the
# time, then the ready cab window. File > "Start Sim", the POWER lever down, then the zoom keys
# far past both ends of the view: error.log gains nothing. The train file is then damaged and
# File > "Load Situation . . ." chosen with Return: one box names the file, and the simulation
# runs on with the train moving.
set -euo pipefail
probe="$1"
program="$2"
make_demo_data="$3"
workdir="$4"
. "$(dirname "$0")/kestrovane_session.sh"

model="RE-RUZ125"
ready="$model: Ready"
running="$model: Sim running . . ."
box="Kestrovane"  # the caption of the simulator's message boxes

write_demo_root
situation="$workdir/root/situations/Previous Situation.txt"
sed -i 's/^9  5\r$/25  99\r/' "$situation"
grep -q '^25  99' "$situation" || { echo "cannot damage $situation"; exit 1; }
train="$workdir/root/rail yard/Demo Freight.trn"

layout() {
  tr -d '\r' <"$workdir/root/traction/$model/$model.ini" | sed -n "s/^$1=//p"
}

# Answers the one box that must come up for what $1 says; no second box follows.
one_box() {
  "$probe" keys 60 "$box" Return >/dev/null || fail "no box came up for $1"
  if "$probe" wait 3 "$box" >/dev/null 2>&1; then
    fail "a second box came up for $1"
  fi
}

start_kestrovane

"$probe" keys 60 "Kestrovane: Select Situation" Down Return >/dev/null ||
  fail "the first screen did not come up"
one_box "the start time no clock has"
"$probe" wait 60 "$ready" >/dev/null || fail "the ready cab window did not come up"

read -r _ height < <("$probe" size 5 "$ready" | tail -n 1)
[ -n "${height:-}" ] || fail "cannot read the cab window's size"
menubar=$((height - 524))
panel=($(($(layout 3d_left) + 2)) $(($(layout 3d_top) + menubar + 2)) $(($(layout 3d_width) - 4))
       $(($(layout 3d_height) - 4)))
IFS=: read -r lever_top lever_left < <(layout control1 | sed 's/^[^,]*, *//')
[ -n "${lever_left:-}" ] || fail "the demo cab layout has no POWER lever"

# File > "Start Sim": the menu's fourth entry.
"$probe" menu 20 "$ready" 20 $((menubar / 2)) Down Down Down Down Return >/dev/null ||
  fail "cannot choose \"Start Sim\" from the File menu"
window=$(shown 60 "Select New Direct3D Driver" "$running" "$box") || fail "the simulation did not start"
if [ "$window" = "Select New Direct3D Driver" ]; then
  "$probe" keys 5 "$window" Return >/dev/null || fail "cannot answer the driver dialog"
  window=$(shown 60 "$running" "$box") || fail "the simulation did not start"
fi
[ "$window" = "$running" ] || fail "a message box came up while the simulation started"

# The zoom keys, far past the narrowest view and then the widest.
errors_before=$(cat "$workdir/root/error.log")
"$probe" type 10 "$running" "$(printf -- '-%.0s' $(seq 1 80))" >/dev/null || fail "cannot type \"-\""
"$probe" type 10 "$running" "$(printf -- '=%.0s' $(seq 1 200))" >/dev/null || fail "cannot type \"=\""
[ "$(cat "$workdir/root/error.log")" = "$errors_before" ] ||
  fail "the zoom keys wrote into error.log: $(tail -n 3 "$workdir/root/error.log")"

# The POWER lever (40 x 150 in the demo cab) dragged from its top to its foot: full power.
lever_x=$((lever_left + 20))
lever_y=$((lever_top + menubar))
"$probe" drag 10 "$running" "$lever_x" $((lever_y + 13)) "$lever_x" $((lever_y + 150)) >/dev/null ||
  fail "cannot move the POWER lever"

head -c 250 "$train" >"$workdir/damaged.trn"
cp "$workdir/damaged.trn" "$train"
# File > "Load Situation . . .": the menu's second entry; Return on the first screen loads.
"$probe" menu 20 "$running" 20 $((menubar / 2)) Down Down Return >/dev/null ||
  fail "cannot choose \"Load Situation . . .\" from the File menu"
"$probe" keys 60 "Kestrovane: Select Situation" Return >/dev/null || fail "the first screen did not come up"
one_box "the damaged train file"
if "$probe" wait 2 "$ready" >/dev/null 2>&1; then
  fail "the cab window says it is ready while the simulation runs"
fi
"$probe" grab 5 "$running" "${panel[@]}" "$workdir/panel-before.ppm" >/dev/null || fail "cannot read the 3D panel"
"$probe" watch 90 "$running" "${panel[@]}" "$workdir/panel-before.ppm" "$workdir/panel" ||
  fail "the train stood still after the refused situation (grabs in $workdir/panel-*.ppm)"

close_kestrovane "$running"
cmp -s "$train" "$workdir/damaged.trn" || fail "the damaged train file was written"
echo "the start time, the zoom keys and the refused situation left the drive as it was"
