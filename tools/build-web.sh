#!/usr/bin/env bash
# Builds the browser version of the game into build/web/ (index.html, the .js/.wasm/.data it loads,
# the icon), and the wasm unit tests into build/web-build/ (run there with ctest).
#
# The native libraries the game links (SDL2, libsndfile) and GoogleTest are built for wasm once,
# from Debian's own sources of the versions installed natively, into the cache outside the clone
# (tools/lib-cache.sh: /var/cache/bamboo-duel when writable, else ~/.cache/bamboo-duel). The folder
# is named after emcc's version, those source versions and this script's library recipe, so any
# change builds a fresh one and an unchanged machine reuses it. Bullet is built the same way for
# both targets by tools/build-bullet.sh, into a cache folder of its own.
#
#   tools/build-web.sh            libraries if missing, then the game and the tests
#   tools/build-web.sh --libs     only the libraries (prints the prefix)
#   tools/build-web.sh --no-tests only the game
# BAMBOO_JOBS sets the build's parallelism (default: nproc). A warning in our own code fails the
# build, as in the desktop build of tools/test.sh: BAMBOO_WERROR=OFF lets warnings through.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

mode=all
case "${1:-}" in
  --libs) mode=libs ;;
  --no-tests) mode=game ;;
  "") ;;
  *) echo "usage: $0 [--libs|--no-tests]" >&2; exit 2 ;;
esac

bash tools/install-deps.sh --web

jobs=${BAMBOO_JOBS:-$(nproc)}
# Debian's emcc needs Debian's node modules (acorn) on node's search path.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# ---- the library cache -----------------------------------------------------------------------
version_of() { dpkg-query -W -f='${Version}' "$1"; }
emver=$(emcc -dumpversion)
sdl_v=$(version_of libsdl2-dev)
sndfile_v=$(version_of libsndfile1-dev)
gtest_v=$(version_of googletest)
# Header-only libraries are copied into the prefix, so their versions are part of the key too.
headers_v="$(version_of nlohmann-json3-dev)/$(version_of libspdlog-dev)/$(version_of libfmt-dev)/$(version_of libcli11-dev)/$(version_of libstb-dev)"
# The recipe below is part of the key: changing a flag builds a new cache.
recipe=$(sed -n '/^# ---- recipe begin/,/^# ---- recipe end/p' "$0" | sha256sum | cut -c1-12)
key="emcc${emver}-sdl${sdl_v}-sndfile${sndfile_v}-gtest${gtest_v}-r${recipe}"
key=${key//[^A-Za-z0-9._-]/_}

source tools/lib-cache.sh
cache_root=$(lib_cache_root)
prefix=$cache_root/wasm-$key

# ---- recipe begin
# Runs a step with its output in the library's log ($log), shown only when it fails.
quiet() { "$@" >>"$log" 2>&1 || { tail -n 40 "$log" >&2; echo "build-web: failed: $*" >&2; return 1; }; }
# cmake configure, build and install of one library: lib_build NAME SOURCE FLAGS...
lib_build() {
  local name=$1 source=$2; shift 2
  log=$work/$name.log
  quiet emcmake cmake -S "$source" -B "$work/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$out" -DBUILD_SHARED_LIBS=OFF "$@"
  quiet cmake --build "$work/$name" -j "$jobs"
  quiet cmake --install "$work/$name"
}

build_libs() {
  work=$1 out=$2
  local src=$work/src
  mkdir -p "$src" "$out/include"
  (cd "$src" && apt-get source --download-only -qq "libsdl2=$sdl_v" "libsndfile=$sndfile_v" >/dev/null \
     && for dsc in *.dsc; do dpkg-source -x --no-check "$dsc" >/dev/null; done)

  # The three build side by side: SDL's configure runs one check at a time.
  local pids=()
  # SDL2 with its own emscripten backends (video with GLES/WebGL, audio, events), no threads.
  lib_build sdl "$(echo "$src"/libsdl2-*/)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF & pids+=($!)
  # libsndfile without external codecs: the game's clips are WAV.
  lib_build sndfile "$(echo "$src"/libsndfile-*/)" -DENABLE_EXTERNAL_LIBS=OFF -DENABLE_MPEG=OFF \
    -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DENABLE_CPACK=OFF -DINSTALL_MANPAGES=OFF & pids+=($!)
  # GoogleTest (and GoogleMock) from Debian's sources, without threads.
  lib_build gtest /usr/src/googletest -Dgtest_disable_pthreads=ON & pids+=($!)
  local failed=0 pid
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  [ $failed -eq 0 ] || return 1

  # Header-only libraries, as the native build uses them.
  cp -r /usr/include/nlohmann /usr/include/spdlog /usr/include/fmt /usr/include/CLI /usr/include/stb "$out/include/"
}
# ---- recipe end

lib_cache_fill "$prefix" "$cache_root/.lock" "build-web: the wasm libraries" build_libs
echo "build-web: wasm libraries in $prefix"
bullet_prefix=$(bash tools/build-bullet.sh --wasm)
echo "build-web: wasm Bullet in $bullet_prefix"
[ "$mode" = libs ] && exit 0

# ---- the game ------------------------------------------------------------------------------
web_cmake=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DBAMBOO_WASM_PREFIX="$prefix" -DBAMBOO_BENCH=OFF
  -DBAMBOO_WERROR="${BAMBOO_WERROR:-ON}"
  -DBAMBOO_BULLET_PREFIX="$bullet_prefix"
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DBAMBOO_WEB_OUT="$root/build/web")
[ -n "${BAMBOO_CCACHE:-}" ] && web_cmake+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig

# The wasm tests run under node with IndexedDB and XMLHttpRequest from npm (tests/node).
if [ "$mode" = all ] && [ ! -d tests/node/node_modules ]; then
  (cd tests/node && npm ci --no-audit --no-fund --loglevel=error)
fi

emcmake cmake -S . -B build/web-build "${web_cmake[@]}" -DBAMBOO_TESTS="$([ "$mode" = all ] && echo ON || echo OFF)" >/dev/null
cmake --build build/web-build -j "$jobs"
echo "build-web: the game is in $root/build/web/"
