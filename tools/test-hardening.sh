#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The suite under AddressSanitizer + UndefinedBehaviorSanitizer, the workflow
# tests under ThreadSanitizer, and a short run of every fuzz harness from its
# seed corpus. Called by tools/test.sh; the builds go to build-asan,
# build-tsan and build-fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
here=$(pwd)
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
fuzz_seconds=${ZPX_FUZZ_SECONDS:-45}

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZPX_SANITIZE=address,undefined -DZPX_BUILD_BENCH=OFF \
  -DZPX_TEST_TIMEOUT=1800
cmake --build build-asan -j"$jobs"
# The fault matrices take every index in the plain build; here every n-th.
ZPX_FAULT_STRIDE=6 \
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
LSAN_OPTIONS=suppressions=$here/tools/sanitizers/lsan.supp \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

echo "== ThreadSanitizer (record, workflows, terminal front end)"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZPX_SANITIZE=thread -DZPX_BUILD_DESKTOP=OFF -DZPX_BUILD_BENCH=OFF \
  -DZPX_TEST_TIMEOUT=1800
cmake --build build-tsan -j"$jobs"
ZPX_FAULT_STRIDE=20 \
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$here/tools/sanitizers/tsan.supp" \
  ctest --test-dir build-tsan --output-on-failure -j"$jobs" -L 'workflow|terminal'

echo "== Fuzzing (${fuzz_seconds} s per harness)"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZPX_BUILD_FUZZ=ON \
  -DZPX_BUILD_DESKTOP=OFF -DZPX_BUILD_TESTS=OFF -DZPX_BUILD_BENCH=OFF
cmake --build build-fuzz -j"$jobs"
for harness in build-fuzz/fuzz/*_fuzz; do
  name=$(basename "$harness")
  corpus=fuzz/corpus/${name%_fuzz}
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
  echo "-- $name"
  UBSAN_OPTIONS=halt_on_error=1 "$harness" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$work" 2>&1 | tail -n 12
  rm -rf "$work"
done
