#!/usr/bin/env bash
# Cross-builds Quorvina5.exe and quorvina5-render.exe for 32-bit Windows with
# mingw-w64 into build-win32/ (or $1, with extra cmake flags after it).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-win32}
shift || true
cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i686-w64-mingw32.cmake \
  -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
# The program first, so that a renderer that does not build yet cannot hide it.
cmake --build "$dir" -j"$(nproc)" --target Quorvina5
cmake --build "$dir" -j"$(nproc)" --target quorvina5-render
# The program's tests, run under Wine by the Linux build's tests.
if grep -q '^QV_WIN32_TESTS:BOOL=ON' "$dir/CMakeCache.txt"; then
  cmake --build "$dir" -j"$(nproc)" --target quorvina5_program_tests
fi
