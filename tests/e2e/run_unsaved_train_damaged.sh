#!/usr/bin/env bash
# Writes a fresh demo data set, cuts its train file short, and starts the simulator on it, on the
# display with_xvfb.sh gives it: the first situation loads without a train, and the rail yard
# opens empty. A traction unit placed there with "Save Train to file" unticked, OK asks before it
# is dropped. Passes when "Yes" saves it under the name the yard gives, "Enter Train Name", and
# the damaged file is left as it was.
set -euo pipefail
. "$(dirname "$0")/kestrovane_session.sh"
. "$(dirname "$0")/rail_yard_steps.sh" "$@"

write_demo_root
head -c 250 "$train" >"$workdir/damaged.trn"
cp "$workdir/damaged.trn" "$train"

load_first_situation
window=$(shown 60 "$box" "$ready") || fail "nothing came up after the first screen"
[ "$window" = "$box" ] || fail "\"$window\" came up in place of the box that names the damaged train"
"$probe" keys 5 "$box" Return >/dev/null || fail "cannot answer the box"
shown 60 "$ready" >/dev/null || fail "the cab window did not come up"

# The traction unit goes to position 0, the first cell.
open_yard
place_vehicle 37 290 35
press_ok
"$probe" keys 5 "$box" Return >/dev/null || fail "cannot answer Yes"
close_saved_box

[ "$(stat -c %s "$workdir/root/rail yard/Enter Train Name.trn")" -eq 120 ] ||
  fail "the traction unit was not saved as \"Enter Train Name\""
cmp -s "$train" "$workdir/damaged.trn" || fail "the damaged train file changed"

close_kestrovane "$ready"
echo "over a damaged train file, OK asked and Yes saved the train made up as \"Enter Train Name\""
