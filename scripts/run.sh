#!/usr/bin/env bash
# Sets up, builds the program alone (not the tests or benchmarks) and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
echo "Building build/Quorvina5..."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target Quorvina5 -j"$(nproc)"
exec build/Quorvina5 "$@"
