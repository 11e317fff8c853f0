#!/usr/bin/env bash
# Installs what is missing, builds from scratch and runs every test: normal (Release) and sanitized
# (AddressSanitizer + UndefinedBehaviorSanitizer), then each benchmark once, briefly.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

jobs=$(nproc)
status=0

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$jobs"
(cd build/release && ctest --output-on-failure -j "$jobs") || status=1

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBAMBOO_SANITIZE=ON -DBAMBOO_BENCH=OFF
cmake --build build/asan -j "$jobs"
(cd build/asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs") || status=1

# The game in a headless Chromium, on the browser build (bash tools/build-web.sh makes build/web).
bash tools/test-browser.sh || status=1

# Benchmarks stay working: one short pass each.
for bench in build/release/bench/*; do
  [ -f "$bench" ] && [ -x "$bench" ] || continue
  echo "== $(basename "$bench")"
  "$bench" --benchmark_min_time=0.01 >/dev/null || { echo "benchmark $(basename "$bench") failed"; status=1; }
done

# The data readers' fuzz targets, briefly: a crash, leak or hang fails the run.
bash tools/fuzz.sh 20 || status=1

if [ $status -eq 0 ]; then echo "all tests passed"; else echo "some tests failed"; fi
exit $status
