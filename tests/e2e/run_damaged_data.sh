#!/usr/bin/env bash
# Writes a fresh demo data set, places the traction model's first lever off the cab in its INI
# file, and starts the simulator on it as a user would: the first screen's "Load" brings one box
# that names the file, then the cab window in error; File > "Start Sim" brings one box and the
# simulation does not run. The INI file is left as it was.
set -euo pipefail
probe="$1"
program="$2"
make_demo_data="$3"
workdir="$4"
. "$(dirname "$0")/kestrovane_session.sh"

model="RE-RUZ125"
error="$model: ERROR!"
running="$model: Sim running . . ."
box="Kestrovane"  # the caption of the simulator's message boxes

write_demo_root
ini="$workdir/root/traction/$model/$model.ini"
sed -i 's/^control1=.*\r$/control1=NOSUCH.item, 99999:-99999\r/' "$ini"
grep -q '^control1=NOSUCH.item, 99999:-99999' "$ini" || { echo "cannot damage $ini"; exit 1; }
cp "$ini" "$workdir/damaged.ini"

start_kestrovane

"$probe" keys 60 "Kestrovane: Select Situation" Down Return >/dev/null ||
  fail "the first screen did not come up"
window=$(shown 60 "$box" "$error" "$model: Ready") || fail "nothing came up after the first screen"
[ "$window" = "$box" ] || fail "\"$window\" came up in place of the box that names the damaged file"
"$probe" keys 5 "$box" Return >/dev/null || fail "cannot answer the box"
window=$(shown 60 "$error" "$box") || fail "the cab window did not come up"
[ "$window" = "$error" ] || fail "a second box came up for the damaged file"

read -r _ height < <("$probe" size 5 "$error" | tail -n 1)
[ -n "${height:-}" ] || fail "cannot read the cab window's size"
menubar=$((height - 524))
# File > "Start Sim": the menu's fourth entry.
"$probe" menu 20 "$error" 20 $((menubar / 2)) Down Down Down Down Return >/dev/null ||
  fail "cannot choose \"Start Sim\" from the File menu"
window=$(shown 60 "$box" "$running") || fail "\"Start Sim\" showed nothing"
[ "$window" = "$box" ] || fail "the simulation started on a cab without a lever"
"$probe" keys 5 "$box" Return >/dev/null || fail "cannot answer the box"
"$probe" wait 10 "$error" >/dev/null || fail "the cab window did not stay as it was"
if "$probe" wait 2 "$running" >/dev/null 2>&1; then
  fail "the simulation runs"
fi

close_kestrovane "$error"
cmp -s "$ini" "$workdir/damaged.ini" || fail "the damaged INI file was written"
echo "the damaged traction file was named once and \"Start Sim\" refused the run"
