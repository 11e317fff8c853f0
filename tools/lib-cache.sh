# The cache of libraries built for the game outside the clone (sourced by tools/build-bullet.sh and
# tools/build-web.sh): where it is, and building one prefix of it once per machine.

# The cache folder: $BAMBOO_LIB_CACHE, else $BAMBOO_WASM_CACHE, else /var/cache/bamboo-duel (when
# writable) or ~/.cache/bamboo-duel. Created if missing.
lib_cache_root() {
  local dir
  if [ -n "${BAMBOO_LIB_CACHE:-}" ]; then dir=$BAMBOO_LIB_CACHE
  elif [ -n "${BAMBOO_WASM_CACHE:-}" ]; then dir=$BAMBOO_WASM_CACHE
  elif [ -w /var/cache ] || [ -w /var/cache/bamboo-duel ]; then dir=/var/cache/bamboo-duel
  else dir=${XDG_CACHE_HOME:-$HOME/.cache}/bamboo-duel
  fi
  mkdir -p "$dir"
  echo "$dir"
}

# lib_cache_fill PREFIX LOCK WHAT BUILD: unless PREFIX holds .complete, runs `BUILD WORK PREFIX`
# (WORK: a scratch folder beside PREFIX, removed after) and marks PREFIX complete. One builder at a
# time per LOCK file: a second one waits and then finds the prefix done. Progress goes to stderr.
lib_cache_fill() {
  local prefix=$1 lock=$2 what=$3 build=$4 start work
  [ -f "$prefix/.complete" ] && return 0
  exec 9>"$lock"
  flock 9
  if [ ! -f "$prefix/.complete" ]; then
    echo "$what: building into $prefix" >&2
    start=$(date +%s)
    work=$(mktemp -d "$(dirname "$prefix")/work.XXXXXX")
    rm -rf "$prefix"
    "$build" "$work" "$prefix"
    rm -rf "$work"
    touch "$prefix/.complete"
    echo "$what: built in $(( $(date +%s) - start )) s" >&2
  fi
  flock -u 9
}
