#!/usr/bin/env bash
# Runs a command against an X server of its own: Xvfb picks a free display
# and reports it once it accepts clients, so runs may go in parallel.
set -euo pipefail
dir=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display" >"$dir/log" 2>&1 &
pid=$!
# Bounded, and long enough for a loaded machine: a minute.
for _ in $(seq 1200); do
  [ -s "$dir/display" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
if [ ! -s "$dir/display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$dir/log" >&2
  exit 1
fi
unset WAYLAND_DISPLAY
DISPLAY=:$(tr -d '[:space:]' <"$dir/display") "$@"
