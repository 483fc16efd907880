#!/usr/bin/env bash
# Sourced after kestrovane_session.sh, with the script's own arguments (probe, program,
# make_demo_data, workdir), by the scripts that make up a train in the rail yard as a user would
# on the demo data set.
probe="$1"
program="$2"
make_demo_data="$3"
workdir="$4"

ready="RE-RUZ125: Ready"
yard="Marshall your train . . ."
box="Kestrovane"  # the caption of the simulator's message boxes
train="$workdir/root/rail yard/Demo Freight.trn"  # the train of the first situation

# Starts the simulator and chooses "Load" on its first screen, which loads the first situation.
load_first_situation() {
  start_kestrovane
  "$probe" keys 60 "Kestrovane: Select Situation" Down Return >/dev/null ||
    fail "the first screen did not come up"
}

# Edit > "Train Consist . . .": File's title, then Right to the Edit menu, whose first entry it is.
open_yard() {
  local height
  read -r _ height < <("$probe" size 5 "$ready" | tail -n 1)
  "$probe" menu 20 "$ready" 20 $(((height - 524) / 2)) Right Return >/dev/null ||
    fail "cannot choose \"Train Consist . . .\" from the Edit menu"
  "$probe" wait 20 "$yard" >/dev/null || fail "the rail yard did not open"
}

# Chooses the first model of a box, traction (y 37) or car (y 83), and places it at a grid cell.
# A click on the box (x 8 to 208) opens its list over it, and letting go chooses the model under
# the pointer. The grid starts at 220, 8 and its cells are 134 x 50 with a line between.
place_vehicle() {
  "$probe" drag 5 "$yard" 100 "$1" 100 "$1" >/dev/null || fail "cannot choose a vehicle"
  "$probe" drag 5 "$yard" "$2" "$3" "$2" "$3" >/dev/null || fail "cannot place the vehicle"
}

# Prints the width of a window.
width() {
  local w
  read -r w _ < <("$probe" size 5 "$1" | tail -n 1)
  echo "${w:-0}"
}

# Presses OK, 155 pixels left of the window's right edge less its 8-pixel margin and 540 pixels
# down, and waits for the box that answers.
press_ok() {
  local x
  x=$(($(width "$yard") - 8 - 155 + 37))
  "$probe" drag 5 "$yard" "$x" 552 "$x" 552 >/dev/null || fail "cannot press OK"
  "$probe" wait 20 "$box" >/dev/null || fail "no box answered OK"
}

# Closes the box that says the train was saved; the cab window is ready again.
close_saved_box() {
  "$probe" wait 20 "$box" >/dev/null || fail "no box said the train was saved"
  "$probe" keys 5 "$box" Return >/dev/null || fail "cannot close the box"
  shown 20 "$ready" >/dev/null || fail "the cab window is not ready after the save"
}
