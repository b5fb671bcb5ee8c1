#!/usr/bin/env bash
# Sets up, builds and runs every test: once in a normal build, once with
# AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz targets over
# their corpora. The Windows cross-build comes first, since the Linux tests
# check its executables.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)

# A drift from the one code style fails the command at the end, after the
# builds and tests have run.
format_status=0
scripts/check-format.sh || format_status=$?

# Every build here treats a compiler warning as an error.
werror=-DQV_WERROR=ON

# A failed cross-build still lets the Linux tests run, and fails the whole
# command at the end.
windows_status=0
scripts/build-windows.sh build-win32 "$werror" || windows_status=$?
# The same sources as a Windows developer's project builds them, with
# UNICODE and _UNICODE; the Linux tests check that it is the same program.
scripts/build-windows.sh build-win32-unicode "$werror" -DQV_WIN32_UNICODE=ON -DQV_WIN32_TESTS=OFF ||
  windows_status=$?

scripts/build.sh build "$werror"
scripts/check-timeouts.sh build
ctest --test-dir build --output-on-failure -j"$jobs"

scripts/build.sh build-asan -DQV_SANITIZE=ON "$werror"
scripts/check-timeouts.sh build-asan
# The Wine tests run the Windows build, which the sanitizers do not touch:
# once, in the normal build, is enough. The suppression summary
# LeakSanitizer prints at exit would land in the stderr that the process
# tests read.
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=print_suppressions=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs" -LE wine

# The layer with only the headless driver: it must build, and its tests
# pass, with no SDL on any compile or link line.
scripts/build.sh build-nosdl -DQV_DISPLAY_SDL=OFF "$werror"
scripts/check-timeouts.sh build-nosdl
ctest --test-dir build-nosdl --output-on-failure -j"$jobs" -LE wine

# Every fuzz target over its corpus for a bounded time (about two minutes
# in all), in a clang build of its own.
fuzz_status=0
scripts/fuzz.sh || fuzz_status=$?

if [ "$windows_status" -ne 0 ]; then
  echo "The Windows cross-build (scripts/build-windows.sh) failed with status $windows_status" >&2
  exit "$windows_status"
fi

if [ "$fuzz_status" -ne 0 ]; then
  echo "A fuzz target found a fault (scripts/fuzz.sh; the inputs are in build-fuzz/findings/)" >&2
  exit "$fuzz_status"
fi

if [ "$format_status" -ne 0 ]; then
  echo "The sources drift from .clang-format (scripts/check-format.sh)" >&2
  exit "$format_status"
fi
