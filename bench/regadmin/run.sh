#!/usr/bin/env bash
# Time of regadmin's backup and restore of a registry database (the tools of
# the server's version, the archive check, the restore in one transaction,
# the swap), several runs.
#
# Usage: bench/regadmin/run.sh [--runs N] [--scale N] [--shared DIR DB]
#   default     the scale-1 demo in a private cluster (.run/bench-pg; created
#               and left running; --scale N for another scale)
#   --shared    an existing registry DB of another cluster (its folder DIR,
#               reached as the OS user); the restore goes into a scratch
#               database there, dropped at the end
# Needs the build (build/bin/bench_regadmin_backup).
. "$(dirname "${BASH_SOURCE[0]}")/../common.sh"
runs=3; scale=1; dir=$root/.run/bench-pg; source=
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --scale) scale=$2; shift 2 ;;
    --shared) dir=$2; source=$3; shift 3 ;;
    *) echo "unknown option '$1'" >&2; exit 2 ;;
  esac
done
bench_build bench_regadmin_backup
if [ -z "$source" ]; then
  bench_cluster "$dir"
  source=zel_demo
  [ "$scale" = 1 ] || source=zel_demo$scale
  if ! bench_has_db "$source"; then
    "$root/scripts/registry-db.sh" --dir "$dir" create "$source" --demo --scale "$scale"
  fi
else
  eval "$("$root/scripts/pg-cluster.sh" env "$dir")"
fi
folder=$(mktemp -d)
bench_at_exit 'rm -rf "$folder"'
export ZEL_BENCH_ADMIN="Data Source=\"$PGHOST\";Port=$PGPORT;Initial Catalog=postgres;Integrated Security=SSPI"
echo "backup and restore of $source ($PGHOST, port $PGPORT), $runs runs"
"$build/bin/bench_regadmin_backup" "$source" "regadmin_bench_$$" "$folder" "$runs"
