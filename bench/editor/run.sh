#!/usr/bin/env bash
# Certificate editor figures on a demo desk: opening an existing certificate
# (address, district, previous address, three small documents), saving it
# (annulment, a document, the house's mark in the registry) and "Просмотр".
# Targets: open p95 <= 400 ms, save p95 <= 400 ms, preview <= 1 s.
#
# Usage: bench/editor/run.sh [--runs N] [--scale F] [CLUSTER_DIR]
#   --runs N     openings, saves and previews (default 20)
#   --scale F    demo desk size: 60,000 certificates times F (default 0.2)
#   CLUSTER_DIR  cluster folder (default .run/bench-pg in the repository);
#                started when needed (port $ZEL_PGPORT), left running. The
#                registry zel_bench_1 and the desk spr_bench_F are made when
#                missing; the saves go to a copy, dropped at the end.
. "$(dirname "${BASH_SOURCE[0]}")/../common.sh"
runs=20; scale=0.2; dir=$root/.run/bench-pg
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --scale) scale=$2; shift 2 ;;
    *) dir=$1; shift ;;
  esac
done
bench_build editor_bench ZelLib ZelForm3 zelreg certdesk_report_templates
bench_cluster "$dir"
q() { psql -X -q -At -v ON_ERROR_STOP=1 "$@"; }
reg=zel_bench_1
base=spr_bench_$(echo "$scale" | tr . _)
db=spr_bench_editor
bench_has_db "$reg" || "$root/scripts/registry-db.sh" create "$reg" --demo
bench_has_db "$base" || "$root/scripts/cert-db.sh" create "$base" --registry "$reg" --demo --scale "$scale"
"$root/scripts/cert-db.sh" copy "$base" "$db" >/dev/null
bench_at_exit '"$root/scripts/cert-db.sh" drop "$db" >/dev/null'
# a certificate in force, not issued, on a house with a district
key=$(q -d "$db" -c "SELECT a_id FROM spr.spravka WHERE annul = 0 AND NOT a_finished AND a_raifact <> ''
                       AND a_adrcode ~ 'h[0-9]+i' ORDER BY a_id LIMIT 1")
bench_private libZelLib.so libZelForm3.so
export ZEL_PGHOST="$PGHOST"
echo "certificate $key of $(q -d "$db" -c "SELECT count(*) FROM spr.spravka") on $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
QT_QPA_PLATFORM=offscreen "$build/bin/editor_bench" --server "(local),$PGPORT" --registry "$reg" --desk "$db" --key "$key" --runs "$runs" \
  2>&1 | grep -v -e propagateSizeHints -e XDG_RUNTIME_DIR
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
