#!/usr/bin/env bash
# The browser build's tests in a real headless Chromium (Debian's chromium, driven by npm's
# playwright-core from tests/browser/). Needs the build: bash tools/build-web.sh.
#   bash tools/test-browser.sh [web-folder] [--only NAME]     default folder build/web
set -euo pipefail
cd "$(dirname "$0")/.."

command -v chromium >/dev/null || [ -n "${BAMBOO_CHROMIUM:-}" ] || {
  echo "test-browser: no chromium; install it: bash tools/install-deps.sh --web" >&2
  exit 1
}
# The locked playwright-core, installed once into tests/browser/node_modules.
lock=tests/browser/package-lock.json
stamp=tests/browser/node_modules/.installed-lock
if ! cmp -s "$lock" "$stamp" 2>/dev/null; then
  npm ci --prefix tests/browser --no-audit --no-fund --loglevel=error
  cp "$lock" "$stamp"
fi
exec node tests/browser/browser-test.mjs "$@"
