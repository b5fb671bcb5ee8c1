#!/usr/bin/env bash
# Runs a command with a 32-bit Wine prefix of its own in a temporary folder,
# and stops the prefix's wineserver when it ends, so nothing depends on a
# prefix left from an earlier run. Wine is run as a black box: the command
# calls `wine` itself, with WINEPREFIX set. Fails with one line when Wine is
# missing or does not start; never skips.
set -euo pipefail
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
if ! timeout 60 wineboot -i >"$dir/boot.log" 2>&1; then
  echo "Wine does not start: 'wineboot -i' failed in a fresh 32-bit prefix:" >&2
  cat "$dir/boot.log" >&2
  exit 1
fi
# The program under test is run from the prefix's folder, which it may write.
cd "$dir"
"$@"
