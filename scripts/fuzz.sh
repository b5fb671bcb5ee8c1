#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/, clang with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each over its corpus
# for a bounded time. Fails on any crash, leak, sanitizer report, input
# taking over a second or run over the memory limit; the input that did it
# is kept in build-fuzz/findings/.
#
#   scripts/fuzz.sh                 # every target, FUZZ_SECONDS (20) each
#   scripts/fuzz.sh controls        # one target
#   FUZZ_SECONDS=600 scripts/fuzz.sh text_path   # one, longer (FUZZ_JOBS: build jobs)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-fuzz
seconds=${FUZZ_SECONDS:-20}
jobs=${FUZZ_JOBS:-$(nproc)}

# The targets the test command runs.
targets=(dialog_template text_path controls bmp_reader sweep_lines known_classes render_args)
if [ "$#" -gt 0 ]; then
  targets=("$@")
fi

CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_FUZZ=ON -DQV_WERROR=ON \
  -DQV_DISPLAY_SDL=OFF >/dev/null
cmake --build "$dir" -j"$jobs" --target qv_fuzz_targets

mkdir -p "$dir/findings"
status=0
for target in "${targets[@]}"; do
  exe=$dir/fuzz/${target}_fuzz
  corpus=fuzz/corpus/$target
  if [ ! -x "$exe" ] || [ ! -d "$corpus" ]; then
    echo "fuzz: no target or corpus named $target" >&2
    status=1
    continue
  fi
  # New inputs go to a scratch folder, so the tree's corpus changes only
  # when a finding is added to it by hand.
  scratch=$dir/corpus/$target
  mkdir -p "$scratch"
  log=$dir/findings/$target.log
  # The comparison says on stderr why each bad input is bad; the reports
  # of libFuzzer and the sanitizers come through either way.
  mask=1
  if [ "$target" = sweep_lines ]; then
    mask=3
  fi
  echo "fuzz: $target for ${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0 LSAN_OPTIONS=print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$exe" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -close_fd_mask=$mask \
    -print_final_stats=1 -artifact_prefix="$dir/findings/$target-" \
    "$scratch" "$corpus" >"$log" 2>&1; then
    status=1
    echo "fuzz: $target found a fault; its report is in $log:" >&2
    grep -E '^(==[0-9]+==ERROR|SUMMARY|artifact_prefix|Test unit written)' "$log" >&2 || tail -n 20 "$log" >&2
  fi
  grep -E 'DONE|stat::average_exec_per_sec' "$log" | sed "s/^/fuzz: $target: /"
done
exit "$status"
