#!/usr/bin/env bash
# Fails when a test of the build in $1 (default build/) has no TIMEOUT
# property in seconds: a test that hangs must end soon, not after ctest's
# default of 1,500 seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
json=$(ctest --test-dir "$dir" --show-only=json-v1)
if [ "$(jq '.tests | length' <<<"$json")" -eq 0 ]; then
  echo "check-timeouts: $dir has no tests (is it built?)" >&2
  exit 1
fi
missing=$(jq -r '.tests[]
  | select(any(.properties[]?; .name == "TIMEOUT" and .value > 0 and .value < 1500) | not)
  | .name' <<<"$json")
if [ -n "$missing" ]; then
  echo "check-timeouts: these tests of $dir have no TIMEOUT below 1500 seconds:" >&2
  sed 's/^/  /' <<<"$missing" >&2
  exit 1
fi
