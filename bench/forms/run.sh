#!/usr/bin/env bash
# Speed of the registry browser and the books on a demo registry: lists from
# the call to the rows painted, moving down and back, moving one row, opening
# the books (see forms_bench.cpp). Read only: it may run on a shared cluster.
#
# Usage: bench/forms/run.sh [--runs N] [--db DB] [CLUSTER_DIR]
#   --runs N     runs per figure (default 40)
#   --db DB      the demo registry (default zel_demo50, made with --scale 50)
#   CLUSTER_DIR  cluster folder (default .run/bench-pg in the repository);
#                started when needed, left running. The database is made in
#                it when missing (scale 50 takes a while).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${ZEL_BUILD_DIR:-$root/build}
runs=40; db=zel_demo50; dir=$root/.run/bench-pg
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --db) db=$2; shift 2 ;;
    *) dir=$1; shift ;;
  esac
done
"$root/scripts/pg-cluster.sh" start "$dir"
eval "$("$root/scripts/pg-cluster.sh" env "$dir")"
export PGHOST PGPORT
if ! psql -X -Atc "SELECT 1 FROM pg_database WHERE datname = '$db'" -d postgres | grep -q 1; then
  scale=1; [ "$db" = zel_demo50 ] && scale=50
  "$root/scripts/registry-db.sh" --dir "$dir" create "$db" --demo --scale "$scale"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ZEL_CLASS_REGISTRY="$work/classes.reg" XDG_CONFIG_HOME="$work/config" ZEL_LOG_DIR="$work"
"$build/bin/zelreg" register "$build/bin/libZelLib.so" >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bin/forms_bench" --db "$db" --runs "$runs"
