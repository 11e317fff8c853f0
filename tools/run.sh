#!/usr/bin/env bash
# Installs what is missing, builds (Release) and runs the game: in a window when a display is
# present, otherwise a headless autoplay run that prints its results. Extra arguments pass through.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$(nproc)"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/bamboo-duel "$@"
else
  exec build/release/bamboo-duel --headless --autoplay --levels 5 --seed 1 "$@"
fi
