#!/usr/bin/env bash
# Runs a Windows executable under Wine (inside with_wine.sh), failing with one
# line when the executable has not been built.
set -euo pipefail
exe=$1
shift
if [ ! -f "$exe" ]; then
  echo "$exe is missing: build it with scripts/build-windows.sh" >&2
  exit 1
fi
exec wine "$exe" "$@"
