#!/usr/bin/env bash
# Builds Bullet for the game and prints where it is: Debian's own source of the installed version
# (`apt-get source`), float, static libraries (the game links three of them), with its transcendental
# functions routed to the game's own (tools/bullet/portable-math.patch) and no floating-point
# contraction, so that the desktop and the browser build step the same world to the same bits.
#
#   tools/build-bullet.sh          for the desktop (the host's C++ compiler)
#   tools/build-bullet.sh --wasm   for the browser build (emscripten)
#
# It is built once per machine into the cache outside the clone (tools/lib-cache.sh), in a
# folder named after the target, its compiler, Bullet's version and a hash of this recipe and the
# patch; a finished folder holds .complete and is reused, a second builder waits on its lock.
# cmake/Bullet.cmake runs this at every configure (instant once built). Progress goes to stderr;
# stdout is only the prefix. BAMBOO_JOBS sets the parallelism (default: nproc).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

target=native
case "${1:-}" in
  --wasm) target=wasm ;;
  "") ;;
  *) echo "usage: $0 [--wasm]" >&2; exit 2 ;;
esac
jobs=${BAMBOO_JOBS:-$(nproc)}

if ! bullet_v=$(dpkg-query -W -f='${Version}' libbullet-dev 2>/dev/null) || [ -z "$bullet_v" ]; then
  echo "build-bullet: libbullet-dev is not installed (tools/install-deps.sh): its version picks the source" >&2
  exit 1
fi
if [ $target = wasm ]; then
  # Debian's emcc needs Debian's node modules (acorn) on node's search path.
  export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
  compiler=emcc$(emcc -dumpversion)
  configure=(emcmake cmake)
else
  compiler=$(c++ -dumpfullversion 2>/dev/null || c++ -dumpversion)
  if c++ --version | grep -qi clang; then compiler=clang$compiler; else compiler=gcc$compiler; fi
  configure=(cmake)
fi
# The recipe below and the patch are part of the key: changing either builds a new prefix.
recipe=$( (sed -n '/^# ---- recipe begin/,/^# ---- recipe end/p' "$0"; cat tools/bullet/portable-math.patch) | sha256sum | cut -c1-12)
key="bullet-${target}-${compiler}-${bullet_v}-r${recipe}"
key=${key//[^A-Za-z0-9._-]/_}

source tools/lib-cache.sh
prefix=$(lib_cache_root)/$key

# ---- recipe begin
build_bullet() {
  local work=$1 out=$2 log=$1/bullet.log
  run() { "$@" >>"$log" 2>&1 || { tail -n 40 "$log" >&2; echo "build-bullet: failed: $*" >&2; return 1; }; }
  mkdir -p "$work/src"
  (cd "$work/src" && run apt-get source --download-only -qq "bullet=$bullet_v" \
     && for dsc in *.dsc; do run dpkg-source -x --no-check "$dsc"; done)
  local src
  src=$(echo "$work"/src/bullet-*/)
  run patch -d "$src" -p1 -i "$root/tools/bullet/portable-math.patch"
  # -ffp-contract=off: no a·b + c fused into one rounding where a target has the instruction.
  run "${configure[@]}" -S "$src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$out" -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF \
    -DCMAKE_C_FLAGS=-ffp-contract=off -DCMAKE_CXX_FLAGS=-ffp-contract=off \
    -DBUILD_CPU_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_BULLET3=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
    -DINSTALL_LIBS=ON -DINSTALL_CMAKE_FILES=OFF -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF
  run cmake --build "$work/build" -j "$jobs"
  run cmake --install "$work/build"
}
# ---- recipe end

lib_cache_fill "$prefix" "$prefix.lock" "build-bullet: Bullet $bullet_v for $target" build_bullet
echo "$prefix"
