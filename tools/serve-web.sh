#!/usr/bin/env bash
# Serves the browser build on 127.0.0.1 for a person to play: a plain static server, nothing else
# (the build is single-threaded, so it needs no special headers).
#
#   bash tools/serve-web.sh [port] [folder]    default port 8080, folder build/web
#   then open http://127.0.0.1:8080/ (Ctrl+C stops it)
#
# Port 0 picks a free port; the "Serving HTTP on 127.0.0.1 port N" line says which.
set -euo pipefail
cd "$(dirname "$0")/.."

port=${1:-8080}
dir=${2:-build/web}
if [ ! -f "$dir/index.html" ]; then
  echo "serve-web: $dir/index.html not found; build the browser version first: bash tools/build-web.sh" >&2
  exit 1
fi
# The browser compiles the game while it downloads only when .wasm is served as application/wasm.
wasm_type=$(python3 -c 'import mimetypes; print(mimetypes.guess_type("x.wasm")[0])')
if [ "$wasm_type" != "application/wasm" ]; then
  echo "serve-web: this python3 serves .wasm as '$wasm_type', not application/wasm" >&2
  exit 1
fi
echo "serve-web: $dir on http://127.0.0.1:$port/ (port 0: see the line below)"
exec python3 -u -m http.server --bind 127.0.0.1 --directory "$dir" "$port"
