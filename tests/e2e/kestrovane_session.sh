# Sourced by the end-to-end scripts that drive the simulator as a user would, with $probe set to
# the x11_probe program: starts it, waits for captions, closes it and fails with its log.

# Starts program in the data root, its output in log, with message boxes as windows a user sees.
start_kestrovane() {
  local program="$1" root="$2"
  kestrovane_log="$3"
  unset DROVIK_HEADLESS_BOXES
  cd "$root"
  "$program" >"$kestrovane_log" 2>&1 &
  app=$!
  trap 'kill "$app" 2>/dev/null || true' EXIT
}

fail() {
  echo "FAILED: $*"
  echo "--- last lines of $kestrovane_log:"
  tail -n 20 "$kestrovane_log"
  exit 1
}

# Waits for one of the captions and prints the one shown.
shown() {
  local found
  found=$("$probe" wait "$@") || return 1
  found=${found#found \"}
  echo "${found%\" (*}"
}

# Closes the window of that caption and waits for the simulator to end well.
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
