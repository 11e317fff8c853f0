#!/usr/bin/env bash
# Installs what is missing, builds from scratch and runs every test: normal (Release) and sanitized
# (AddressSanitizer + UndefinedBehaviorSanitizer), then the browser build's tests, then each
# benchmark once and each fuzz target briefly.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

jobs=$(nproc)
status=0

# A warning in our own code fails the build here (BAMBOO_WERROR).
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBAMBOO_WERROR=ON
cmake --build build/release -j "$jobs"
(cd build/release && ctest --output-on-failure -j "$jobs") || status=1

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBAMBOO_SANITIZE=ON -DBAMBOO_BENCH=OFF
cmake --build build/asan -j "$jobs"
(cd build/asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs") || status=1

# The browser build (its wasm libraries come from a cache outside the clone, built once) and its
# tests under node (the browser-only parts and the game headless), then the game in a real
# headless Chromium on that build. Warnings fail this build too.
if BAMBOO_WERROR=ON bash tools/build-web.sh; then
  (cd build/web-build && ctest --output-on-failure -j "$jobs") || status=1
  bash tools/test-browser.sh || status=1
else
  status=1
fi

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
