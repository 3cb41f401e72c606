#!/usr/bin/env bash
# Speed of saving from the element editors (see editors_bench.cpp) on a copy
# of a demo registry: the copy is made, measured and dropped (it is written).
#
# Usage: bench/editors/run.sh [--runs N] [--renames N] [--db DB] [CLUSTER_DIR]
#   --runs N     runs of the edit and the marking figures (default 20)
#   --renames N  renamings of the 500-house street (default 3)
#   --db DB      the demo registry copied (default zel_demo50)
#   CLUSTER_DIR  cluster folder (default .run/bench-pg in the repository);
#                started when needed, left running.
. "$(dirname "${BASH_SOURCE[0]}")/../common.sh"
runs=20; renames=3; db=zel_demo50; dir=$root/.run/bench-pg
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --renames) renames=$2; shift 2 ;;
    --db) db=$2; shift 2 ;;
    *) dir=$1; shift ;;
  esac
done
bench_build editors_bench ZelLib zelreg
bench_cluster "$dir"
copy=${db}_editors_bench
"$root/scripts/registry-db.sh" --dir "$dir" copy "$db" "$copy"
bench_at_exit 'psql -X -q -d postgres -c "DROP DATABASE IF EXISTS \"$copy\"" >/dev/null'
# A registry loaded before the editors' locks, the marking tool's one call
# for many houses or the one-call moves were added gets them.
for part in adrlockelemadr:33_locks adrupdhomeszipcode:34_postal_codes adrmoveelemadr:36_moves; do
  if ! psql -X -Atc "SELECT 1 FROM pg_proc WHERE proname = '${part%%:*}'" -d "$copy" | grep -q 1; then
    psql -X -q -v ON_ERROR_STOP=1 -d "$copy" -f "$root/db/registry/${part#*:}.sql" -f "$root/db/registry/90_grants.sql" >/dev/null
  fi
done
bench_private libZelLib.so
"$build/bin/editors_bench" --db "$copy" --runs "$runs" --renames "$renames"
