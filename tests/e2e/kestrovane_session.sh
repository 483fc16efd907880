#!/usr/bin/env bash
# Sourced by the scripts that drive the simulator on a demo data set as a user would: start it,
# say why a run failed, wait for a window, close it. They set probe, program, make_demo_data and
# workdir.

# Writes a fresh demo data set into "$workdir/root" with "$make_demo_data".
write_demo_root() {
  rm -rf "$workdir"
  mkdir -p "$workdir"
  "$make_demo_data" "$workdir/root" >"$workdir/make_demo_data.log" 2>&1 ||
    { echo "make_demo_data failed:"; cat "$workdir/make_demo_data.log"; exit 1; }
}

# Starts the simulator in "$workdir/root", its output in "$workdir/kestrovane.log".
start_kestrovane() {
  # Message boxes are windows here, as a user sees them.
  unset DROVIK_HEADLESS_BOXES
  cd "$workdir/root"
  "$program" >"$workdir/kestrovane.log" 2>&1 &
  app=$!
  trap 'kill "$app" 2>/dev/null || true' EXIT
}

fail() {
  echo "FAILED: $*"
  echo "--- last lines of $workdir/kestrovane.log:"
  tail -n 20 "$workdir/kestrovane.log"
  exit 1
}

# Waits for one of the captions and prints the one shown.
shown() {
  local found
  found=$("$probe" wait "$@") || return 1
  found=${found#found \"}
  echo "${found%\" (*}"
}

# Closes the window of the caption and waits for the simulator to end cleanly.
close_kestrovane() {
  "$probe" close 10 "$1" >/dev/null || fail "cannot close the cab window"
  for _ in $(seq 1 300); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$app" 2>/dev/null && fail "kestrovane did not close"
  wait "$app" || fail "kestrovane exited with status $?"
  trap - EXIT
}
