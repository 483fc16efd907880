#!/usr/bin/env bash
# Runs a command on a private Xvfb display (a real X server) and passes on its exit status.
# usage: with_xvfb.sh [--size WIDTHxHEIGHT] command [arguments]   (the screen is 1024x768 unless given)
set -euo pipefail

size=1024x768
if [ "${1:-}" = "--size" ]; then
  size="$2"
  shift 2
fi
[[ "$size" =~ ^[0-9]+x[0-9]+$ ]] || { echo "with_xvfb.sh: the size \"$size\" is not WIDTHxHEIGHT"; exit 2; }

displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$displayfile" 2>/dev/null &
xvfb=$!
cleanup() { kill "$xvfb" 2>/dev/null || true; rm -f "$displayfile"; }
trap cleanup EXIT
for _ in $(seq 1 100); do
  [ -s "$displayfile" ] && break
  sleep 0.1
done
[ -s "$displayfile" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n 1 "$displayfile")"
export QT_QPA_PLATFORM=xcb
unset SDL_VIDEODRIVER

"$@"
