# Sourced first by every benchmark's run.sh: the project and its build, and
# the steps most of them start with.
#
#   root, build          the repository, the build folder (ZEL_BUILD_DIR,
#                        default build/ in the repository)
#   bench_build TARGET...  the benchmark's programs built (two jobs), so
#                        that none runs stale against libraries built since
#   bench_cluster DIR    the cluster in DIR started when needed (left running),
#                        PGHOST and PGPORT exported for psql and libpq
#   bench_has_db DB      whether that cluster holds the database
#   bench_at_exit CMD    CMD run when the script ends, however it ends (after
#                        the ones given before it)
#   bench_private LIB... a private folder `work` (removed at the end) for the
#                        class registration, the settings and the log of the
#                        programs, with the class servers (file names in the
#                        build's bin/) registered
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ZEL_BUILD_DIR:-$root/build}

bench_build() {
  cmake --build "$build" --target "$@" -- -j2 >/dev/null
}

bench_cluster() {
  # The server outlives the script: it must not inherit the script's open
  # files, or a lock the benchmark runs under (flock) stays held as long as
  # the server runs and every benchmark after it waits for ever.
  (
    for fd in /proc/self/fd/*; do
      fd=${fd##*/}
      [ "$fd" -gt 2 ] && eval "exec $fd>&-" 2>/dev/null || true
    done
    exec "$root/scripts/pg-cluster.sh" start "$1"
  )
  eval "$("$root/scripts/pg-cluster.sh" env "$1")"
  export PGHOST PGPORT
}

bench_has_db() {
  /usr/lib/postgresql/15/bin/psql -X -Atc "SELECT 1 FROM pg_database WHERE datname = '$1'" -d postgres | grep -q 1
}

bench_exit_steps=()
bench_at_exit() {
  bench_exit_steps+=("$1")
  trap 'for bench_step in "${bench_exit_steps[@]}"; do eval "$bench_step" || true; done' EXIT
}

bench_private() {
  work=$(mktemp -d)
  bench_at_exit 'rm -rf "$work"'
  export ZEL_CLASS_REGISTRY="$work/classes.reg" XDG_CONFIG_HOME="$work/config" ZEL_LOG_DIR="$work"
  local libraries=() library
  for library in "$@"; do libraries+=("$build/bin/$library"); done
  [ ${#libraries[@]} -eq 0 ] || "$build/bin/zelreg" register "${libraries[@]}" >/dev/null
}
