#!/usr/bin/env bash
# The desk's main window on a demo desk of 100,000 certificates: start to the
# login dialog, login to the window shown, "Получить данные" for the whole
# register and for one month, a keystroke in the filter row, sorting, peak
# memory. Targets: start <= 1 s, login <= 1 s, whole register p95 <= 3 s,
# one month <= 300 ms, keystroke p95 <= 100 ms, sorting <= 300 ms, memory
# <= 250 MB.
#
# Usage: bench/desk/run.sh [--runs N] [--scale F] [CLUSTER_DIR]
#   --runs N     runs of each figure (default 5); the start is measured in
#                N processes of its own
#   --scale F    demo desk size: 60,000 certificates times F (default 1.6667)
#   CLUSTER_DIR  cluster folder (default .run/bench-pg in the repository);
#                started when needed (port $ZEL_PGPORT), left running. The
#                registry zel_bench_1 and the desk spr_bench_F are made when
#                missing; nothing is written to them.
. "$(dirname "${BASH_SOURCE[0]}")/../common.sh"
runs=5; scale=1.6667; dir=$root/.run/bench-pg
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --scale) scale=$2; shift 2 ;;
    *) dir=$1; shift ;;
  esac
done
bench_build desk_bench ZelLib ZelForm3 zelreg
bench_cluster "$dir"
q() { psql -X -q -At -v ON_ERROR_STOP=1 "$@"; }
reg=zel_bench_1
db=spr_bench_$(echo "$scale" | tr . _)
bench_has_db "$reg" || "$root/scripts/registry-db.sh" create "$reg" --demo
bench_has_db "$db" || "$root/scripts/cert-db.sh" create "$db" --registry "$reg" --demo --scale "$scale"
# the month with the most certificates
month=$(q -d "$db" -c "SELECT to_char(date_trunc('month', a_datereg), 'YYYY-MM') FROM spr.spravka
                        GROUP BY 1 ORDER BY count(*) DESC, 1 DESC LIMIT 1")
bench_private libZelLib.so libZelForm3.so
export ZEL_PGHOST="$PGHOST"
echo "$(q -d "$db" -c "SELECT count(*) FROM spr.spravka") certificates, month $month, $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
args=(--server "(local),$PGPORT" --registry "$reg" --desk "$db" --month "$month")
quiet() { grep -v -e propagateSizeHints -e XDG_RUNTIME_DIR; }
for _ in $(seq "$runs"); do
  QT_QPA_PLATFORM=offscreen "$build/bin/desk_bench" "${args[@]}" --start-only 2>&1 | quiet
done
QT_QPA_PLATFORM=offscreen "$build/bin/desk_bench" "${args[@]}" --runs "$runs" 2>&1 | quiet
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
