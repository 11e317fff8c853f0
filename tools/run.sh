#!/usr/bin/env bash
# Installs what is missing, builds the game (Release, only the game's own target) and runs it: in a
# window when a display is present, otherwise a headless autoplay run that prints its results (and
# says so first). Extra arguments pass through.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$(nproc)" --target bamboo-duel

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/bamboo-duel "$@"
else
  echo "run.sh: no display (neither DISPLAY nor WAYLAND_DISPLAY is set), so no window can open:" \
       "playing a headless autoplay run of 5 levels instead (a bot swings; your saved game is left alone)." \
       "To play, run this from a desktop session, or see README.md for the other ways to run the game." >&2
  exec build/release/bamboo-duel --headless --autoplay --levels 5 --seed 1 "$@"
fi
