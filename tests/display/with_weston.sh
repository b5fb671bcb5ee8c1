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
XDG_RUNTIME_DIR=$dir weston --backend=x11-backend.so --socket=$socket --use-pixman \
  --width=1000 --height=800 --idle-time=0 --no-config >"$dir/log" 2>&1 &
pid=$!
for _ in $(seq 200); do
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
