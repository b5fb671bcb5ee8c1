#!/usr/bin/env bash
# Fails when a C++ source drifts from .clang-format; names the files that do.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c')
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! clang-format --dry-run --Werror "${files[@]}" 2>"$log"; then
  grep -o '^[^:]*:[0-9]*:[0-9]*: error' "$log" | cut -d: -f1 | sort -u | sed 's/^/not formatted: /' >&2
  echo "Format them with: clang-format -i FILE... (the style is in .clang-format)" >&2
  exit 1
fi
