#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, build/fuzz) and runs each for SECONDS (default 30) on its
# seed corpus in tests/fuzz/corpus/<target>/. New inputs go to build/fuzz/corpus/<target>/, crash,
# leak and hang inputs to build/fuzz/artifacts/. Any finding fails the run.
#   bash tools/fuzz.sh [SECONDS] [--parallel]   (--parallel: all targets at once, one process each)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
parallel=0
[ "${2:-}" = "--parallel" ] && parallel=1
command -v clang++ >/dev/null || { echo "fuzz: clang++ not found (tools/install-deps.sh)" >&2; exit 1; }

build=build/fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DBAMBOO_FUZZ=ON -DBAMBOO_TESTS=OFF -DBAMBOO_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz_all -j "$(nproc)"

mkdir -p "$build/artifacts" "$build/logs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

run() {
  local target=$1
  mkdir -p "$build/corpus/$target"
  # -timeout: one input taking over 10 s is a hang; -rss_limit_mb: memory blow-ups are findings too.
  "$build/tests/fuzz/$target" "$build/corpus/$target" "tests/fuzz/corpus/$target" \
    -dict=tests/fuzz/json.dict -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" >"$build/logs/$target.log" 2>&1
}

targets=()
for dir in tests/fuzz/corpus/*/; do
  target=$(basename "$dir")
  [ -x "$build/tests/fuzz/$target" ] && targets+=("$target")
done

status=0
report() {
  local target=$1 rc=$2
  local runs corpus
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$build/logs/$target.log" | grep -o '[0-9]*$' || echo "?")
  corpus=$(find "$build/corpus/$target" "tests/fuzz/corpus/$target" -type f | wc -l)
  if [ "$rc" -eq 0 ]; then
    echo "fuzz: $target ok: $runs runs in ${seconds}s, corpus $corpus files"
  else
    echo "fuzz: $target FAILED (exit $rc) after $runs runs; log $build/logs/$target.log:"
    grep -E 'ERROR|SUMMARY|invariant|Test unit written' "$build/logs/$target.log" | head -5
    status=1
  fi
}

if [ $parallel -eq 1 ]; then
  pids=()
  for target in "${targets[@]}"; do run "$target" & pids+=($!); done
  for i in "${!targets[@]}"; do
    rc=0; wait "${pids[$i]}" || rc=$?
    report "${targets[$i]}" "$rc"
  done
else
  for target in "${targets[@]}"; do
    rc=0; run "$target" || rc=$?
    report "$target" "$rc"
  done
fi
exit $status
