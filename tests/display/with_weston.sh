#!/usr/bin/env bash
# Runs a command against a Wayland compositor of its own: weston nested in
# the X server named by DISPLAY (start it under with_xvfb.sh), since weston's
# headless backend has no seat, and so no keyboard or pointer to drive. The
# command gets WAYLAND_DISPLAY and XDG_RUNTIME_DIR for weston, and keeps
# DISPLAY to reach weston's own window (input in, screenshots out).
set -euo pipefail
dir=$(mktemp -d)
chmod 700 "$dir"
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
socket=qv-weston
# No screen blanking, no fade-in at start, and no key repeat: the client
# repeats a held key by its own clock, so a client slowed by a loaded
# machine would repeat a key that was only pressed and released.
printf '[core]\nidle-time=0\n\n[shell]\nstartup-animation=none\n\n[keyboard]\nrepeat-rate=0\n' >"$dir/weston.ini"
XDG_RUNTIME_DIR=$dir weston --backend=x11-backend.so --socket=$socket --use-pixman \
  --width=1000 --height=800 --config="$dir/weston.ini" >"$dir/log" 2>&1 &
pid=$!
# Bounded, and long enough for a loaded machine: a minute.
for _ in $(seq 1200); do
  [ -S "$dir/$socket" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
if [ ! -S "$dir/$socket" ]; then
  echo "weston did not start:" >&2
  cat "$dir/log" >&2
  exit 1
fi
XDG_RUNTIME_DIR=$dir WAYLAND_DISPLAY=$socket "$@"
