#!/usr/bin/env bash
# The one list of Debian packages the project needs. Installs only what is missing.
#   tools/install-deps.sh         the desktop build and its tests, and Debian's source list (deb-src)
#                                 from which tools/build-bullet.sh fetches Bullet's source
#   tools/install-deps.sh --web   also the browser build: emscripten and Chromium for the browser
#                                 tests (tools/build-web.sh fetches the libraries it builds for wasm
#                                 from the same source list); python3-brotli for the build's
#                                 pre-compressed .br files
set -euo pipefail

web=0
[ "${1:-}" = --web ] && web=1

packages=(
  build-essential cmake pkg-config ninja-build dpkg-dev patch
  libbullet-dev libsdl2-dev libepoxy-dev libopenal-dev libsndfile1-dev libasound2-dev
  nlohmann-json3-dev libcurl4-openssl-dev libssl-dev libspdlog-dev libcli11-dev libstb-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth openssl ca-certificates glslang-tools
  clang libclang-rt-14-dev
  python3 python3-matplotlib
)
web_packages=(emscripten chromium python3-brotli)
[ $web -eq 1 ] && packages+=("${web_packages[@]}")

# Bullet (both builds) and the browser build's libraries come from Debian's sources of the native
# packages: a deb-src twin of each deb list.
src_list=/etc/apt/sources.list.d/bamboo-duel-src.sources
need_src=0
if [ ! -f "$src_list" ]; then
  if [ -f /etc/apt/sources.list.d/debian.sources ] && [ "$(id -u)" -eq 0 ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > "$src_list"
    need_src=1
  elif ! grep -rqs '^deb-src\|^Types:.*deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    echo "install-deps: no deb-src source list; as root this script adds $src_list" >&2
    exit 1
  fi
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  [ $need_src -eq 1 ] && flock /tmp/apt.lock apt-get update -qq
  echo "install-deps: all ${#packages[@]} packages present"
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: missing packages: ${missing[*]}" >&2
  echo "install-deps: run this script as root (sudo $0) to install them with apt-get" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Other installs may run beside this one: take turns on the same lock.
flock /tmp/apt.lock apt-get update -qq
flock /tmp/apt.lock apt-get install -y -qq --no-install-recommends "${missing[@]}"
