#!/usr/bin/env bash
# Speed of the desk's printouts on the demo desk (100,000 certificates) over
# the demo registry, through the main window offscreen (see reports_bench.cpp).
#
# Usage: bench/reports/run.sh [--runs N] [--cases C1,C2] [CLUSTER_DIR]
#   --runs N     runs per figure (default 3)
#   --cases C    some of list,notices,issued,buildings,statement (default all)
#   CLUSTER_DIR  cluster folder (default .run/bench-pg in the repository);
#                started when needed, left running; the registry zel_bench_1
#                and the desk spr_bench_1_6667 are made when missing (as
#                bench/certificates/run.sh makes them).
. "$(dirname "${BASH_SOURCE[0]}")/../common.sh"
runs=3; cases=list,notices,issued,buildings,statement; dir=$root/.run/bench-pg
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --cases) cases=$2; shift 2 ;;
    *) dir=$1; shift ;;
  esac
done
bench_build bench_reports ZelLib ZelForm3 zelreg
bench_cluster "$dir"
reg=zel_bench_1; desk=spr_bench_1_6667
bench_has_db "$reg" || "$root/scripts/registry-db.sh" --dir "$dir" create "$reg" --demo
bench_has_db "$desk" || "$root/scripts/cert-db.sh" --dir "$dir" create "$desk" --registry "$reg" --demo --scale 1.6667
# the street whose number of houses is nearest to 300
street=$(psql -X -At -d "$reg" -c "SELECT adr.full_adrid(codeup) FROM adr.elem WHERE id_level = 80
                                   GROUP BY codeup ORDER BY abs(count(*) - 300), codeup LIMIT 1")
bench_private libZelLib.so libZelForm3.so
export HOME="$work"
QT_QPA_PLATFORM=offscreen "$build/bin/bench_reports" --registry "$reg" --certificates "$desk" --street "$street" --runs "$runs" --cases "$cases"
