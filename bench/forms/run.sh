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
. "$(dirname "${BASH_SOURCE[0]}")/../common.sh"
runs=40; db=zel_demo50; dir=$root/.run/bench-pg
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --db) db=$2; shift 2 ;;
    *) dir=$1; shift ;;
  esac
done
bench_build forms_bench ZelLib zelreg
bench_cluster "$dir"
if ! bench_has_db "$db"; then
  scale=1; [ "$db" = zel_demo50 ] && scale=50
  "$root/scripts/registry-db.sh" --dir "$dir" create "$db" --demo --scale "$scale"
fi
bench_private libZelLib.so
QT_QPA_PLATFORM=offscreen "$build/bin/forms_bench" --db "$db" --runs "$runs"
