#!/usr/bin/env bash
# Runs a command with a 32-bit Wine prefix of its own in a temporary folder,
# and stops the prefix's wineserver when it ends, so nothing depends on a
# prefix left from an earlier run. Wine is run as a black box: the command
# calls `wine` itself, with WINEPREFIX set. Fails with one line when Wine is
# missing or does not start; never skips.
#
#   with_wine.sh [--unmanaged] COMMAND...
#
# --unmanaged keeps Wine's windows from the window manager. The tests' X
# servers have none, and Wine waits about two seconds for one whenever a
# managed window is hidden; unmanaged windows carry Wine's own frame.
set -euo pipefail
unmanaged=0
if [ "${1:-}" = --unmanaged ]; then
  unmanaged=1
  shift
fi
for tool in wine wineboot wineserver; do
  if ! command -v "$tool" >/dev/null; then
    echo "Wine is not installed ($tool not found): scripts/setup.sh installs it" >&2
    exit 1
  fi
done
dir=$(mktemp -d)
export WINEPREFIX=$dir/prefix WINEARCH=win32 WINEDEBUG=-all
# No prompt to install the .NET and HTML engines, no menu entries, and no
# debugger left waiting when a program faults: the fault ends it.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winedbg.exe=d"
cleanup() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT
# Should this script be killed outright (a test's timeout), a watcher outside
# its process tree stops the prefix's programs and removes the folder.
setsid -f bash -c 'while kill -0 "$1" 2>/dev/null; do sleep 1; done
  WINEPREFIX=$2 wineserver -k 2>/dev/null; rm -rf "$3"' watcher $$ "$WINEPREFIX" "$dir" </dev/null >/dev/null 2>&1
# One wineserver for the whole command, not one per program it starts; it
# starts in the empty prefix that wineboot then fills.
mkdir "$WINEPREFIX"
if ! wineserver -p 2>"$dir/server.log"; then
  echo "Wine does not start: wineserver failed:" >&2
  cat "$dir/server.log" >&2
  exit 1
fi
if ! timeout 60 wineboot -i >"$dir/boot.log" 2>&1; then
  echo "Wine does not start: 'wineboot -i' failed in a fresh 32-bit prefix:" >&2
  cat "$dir/boot.log" >&2
  exit 1
fi
if [ "$unmanaged" -eq 1 ]; then
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
fi
"$@"
