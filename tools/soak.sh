#!/usr/bin/env bash
# Long run under AddressSanitizer + LeakSanitizer: builds build/soak (RelWithDebInfo, sanitized,
# no benchmarks), plays LEVELS headless autoplay levels in a temporary data folder and samples the
# process's resident memory every INTERVAL seconds. Prints start / after-warm-up / end / peak RSS,
# the levels played, the exit status and any sanitizer report. Too long for CI: run it by hand.
#   bash tools/soak.sh [LEVELS=1000] [SEED=7] [INTERVAL=5]
# Logs: build/soak/soak-rss.log (elapsed seconds, levels ended, VmRSS kB), soak-stdout.log,
# soak-stderr.log.
set -euo pipefail
cd "$(dirname "$0")/.."

levels=${1:-1000}
seed=${2:-7}
interval=${3:-5}
build=build/soak

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBAMBOO_SANITIZE=ON -DBAMBOO_BENCH=OFF \
  -DBAMBOO_TESTS=OFF >/dev/null
cmake --build "$build" --target bamboo-duel -j "${SOAK_JOBS:-6}"

data=$(mktemp -d /tmp/bamboo-soak.XXXXXX)
trap 'rm -rf "$data"' EXIT
rss_log=$build/soak-rss.log
out_log=$build/soak-stdout.log
err_log=$build/soak-stderr.log
: >"$rss_log"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

start=$(date +%s)
"$build/bamboo-duel" --headless --autoplay --levels "$levels" --seed "$seed" --json --data-dir "$data" \
  >"$out_log" 2>"$err_log" &
pid=$!

rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status" 2>/dev/null || true; }
ended() { grep -c '"level":' "$out_log" 2>/dev/null || true; }

# One sample as soon as the process is up, then every INTERVAL seconds until it exits.
sleep 0.5
while kill -0 "$pid" 2>/dev/null; do
  rss=$(rss_kb "$pid")
  [ -n "$rss" ] && echo "$(($(date +%s) - start)) $(ended) $rss" >>"$rss_log"
  sleep "$interval"
done
set +e
wait "$pid"
status=$?
set -e
wall=$(($(date +%s) - start))

# Start: first sample; after warm-up: first sample once 10 levels have ended (or the middle one).
first=$(head -n1 "$rss_log")
warm=$(awk '$2 >= 10 {print; exit}' "$rss_log")
[ -n "$warm" ] || warm=$(awk '{a[NR] = $0} END {print a[int((NR + 1) / 2)]}' "$rss_log")
half=$(awk -v h=$((levels / 2)) '$2 >= h {print; exit}' "$rss_log")
last=$(tail -n1 "$rss_log")
peak=$(sort -k3,3n "$rss_log" | tail -n1)
fmt() { awk '{printf "%6.1f MiB at %5d s, %4d levels ended\n", $3 / 1024, $1, $2}' <<<"$1"; }

echo "soak: $levels levels, seed $seed, wall $wall s, exit status $status"
echo "levels played: $(ended) ($(grep -c '"cleared":true' "$out_log" || true) cleared)"
echo "RSS start:     $(fmt "$first")"
echo "RSS warm:      $(fmt "$warm")"
[ -n "$half" ] && echo "RSS half-way:  $(fmt "$half")"
echo "RSS end:       $(fmt "$last")"
echo "RSS peak:      $(fmt "$peak")"
grep -q '"summary"' "$out_log" && echo "summary: $(grep '"summary"' "$out_log")"
if grep -Eq 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$err_log"; then
  echo "sanitizer report (from $err_log):"
  grep -E -A40 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$err_log" | head -n 120
  exit 1
fi
echo "no sanitizer report"
exit "$status"
