#!/usr/bin/env bash
# The same duel on the desktop and in the browser build (under node): seeded autoplay runs, a
# desktop record replayed by both, and a record made by the browser build replayed by both, give
# the same lines byte for byte (every level line, and the summary but for its wall-clock seconds).
#   tests/web/same-duel.sh DESKTOP_GAME WEB_GAME_FOLDER   (the folder of bamboo-duel.js: build/web-build/game)
# Exit 77 (skipped) when the desktop game has not been built.
set -euo pipefail
native=$1
web=$2
if [ ! -x "$native" ]; then
  echo "same-duel: no desktop game at $native (build it first: build/release); skipped"
  exit 77
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

desktop() { "$native" --log-level off --json --data-dir "$(mktemp -d "$tmp/data.XXXXXX")" "$@"; }
browser() { (cd "$web" && node --no-experimental-fetch bamboo-duel.js --log-level off --json "$@"); }
# The lines that must agree: all of them, the summary's wall-clock seconds taken out.
lines() { sed -E 's/"wallSeconds":[^,}]*,?//'; }

failed=0
same() {  # same NAME FILE_A FILE_B
  if cmp -s "$2" "$3"; then
    echo "same-duel: $1: $(grep -c '"level"' "$2") level lines agree"
  else
    echo "same-duel: $1: the desktop and the browser build differ:"
    diff "$2" "$3" | head -n 20
    failed=1
  fi
}

for seed in 1 2 3; do
  desktop --headless --autoplay --levels 3 --seed "$seed" | lines >"$tmp/desktop-$seed"
  browser --headless --autoplay --levels 3 --seed "$seed" | lines >"$tmp/browser-$seed"
  same "seed $seed, 3 levels" "$tmp/desktop-$seed" "$tmp/browser-$seed"
done

# A desktop record, replayed by both: the replays also repeat the recorded run.
desktop --headless --autoplay --levels 2 --seed 7 --record "$tmp/desktop.record" | lines >"$tmp/recorded"
desktop --headless --replay "$tmp/desktop.record" | lines >"$tmp/desktop-replay"
browser --headless --replay "$tmp/desktop.record" | lines >"$tmp/browser-replay"
same "the desktop's record replayed" "$tmp/desktop-replay" "$tmp/browser-replay"
same "the desktop's record against its run" "$tmp/recorded" "$tmp/desktop-replay"

# A record made by the browser build, written to the host's file system, replayed on the desktop.
browser --headless --autoplay --levels 2 --seed 8 --record "$tmp/browser.record" | lines >"$tmp/browser-recorded"
desktop --headless --replay "$tmp/browser.record" | lines >"$tmp/desktop-replay-of-browser"
same "the browser's record replayed on the desktop" "$tmp/browser-recorded" "$tmp/desktop-replay-of-browser"

exit $failed
