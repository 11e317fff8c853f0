#!/usr/bin/env bash
# Serves the browser build on 127.0.0.1 for a person to play, as a real host should: the build's
# pre-compressed files (.br, .gz) with their Content-Encoding, .wasm as application/wasm, content-
# hashed files cached for a year and the rest revalidated (tools/web_server.py; docs/web.md says
# what any other host must send). The build is single-threaded: no cross-origin isolation needed.
#
#   bash tools/serve-web.sh [port] [folder]    default port 8080, folder build/web
#   then open http://127.0.0.1:8080/ (Ctrl+C stops it)
#
# Port 0 picks a free port; the "Serving HTTP on 127.0.0.1 port N" line says which.
set -euo pipefail
cd "$(dirname "$0")/.."

port=${1:-8080}
dir=${2:-build/web}
case "$port" in
  ''|*[!0-9]*) echo "serve-web: the port must be a number, not '$port'" >&2; exit 2 ;;
esac
if [ ! -f "$dir/index.html" ]; then
  echo "serve-web: $dir/index.html not found; build the browser version first: bash tools/build-web.sh" >&2
  exit 1
fi
echo "serve-web: $dir on http://127.0.0.1:$port/ (port 0: see the line below)"
exec python3 -u tools/web_server.py "$port" "$dir"
