#!/usr/bin/env bash
# Moving elements under another superior on a copy of the scale-50 demo
# registry (reorg_bench.cpp): a street of 500 houses back and forth between
# two cities, a whole city under an area with a second clerk listing
# meanwhile, cancelled after --cancel-after seconds (its rate and the
# rollback's time). It writes: run it on a copy
# (--copy makes one from zel_demo50 and drops it afterwards).
#
# Usage: bench/reorg/run.sh [--runs N] [--cancel-after S] [--copy] DB CLUSTER_DIR
. "$(dirname "${BASH_SOURCE[0]}")/../common.sh"
runs=5; cancel=120; copy=0; args=()
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --cancel-after) cancel=$2; shift 2 ;;
    --copy) copy=1; shift ;;
    *) args+=("$1"); shift ;;
  esac
done
db=${args[0]:?database}; dir=${args[1]:?cluster folder}
bench_build reorg_bench ZelLib zelreg
bench_cluster "$dir"
if [ "$copy" = 1 ]; then
  "$root/scripts/registry-db.sh" --dir "$dir" copy zel_demo50 "$db"
  bench_at_exit '"$root/scripts/registry-db.sh" --dir "$dir" drop "$db"'
fi
q() { psql -X -v ON_ERROR_STOP=1 -Atq -d "$db" -c "$1"; }
# A registry loaded before the one-call moves were added gets them.
if [ -z "$(q "SELECT 1 FROM pg_proc WHERE proname = 'adrmoveelemadr'")" ]; then
  psql -X -q -v ON_ERROR_STOP=1 -d "$db" -f "$root/db/registry/36_moves.sql" -f "$root/db/registry/90_grants.sql" >/dev/null
fi
# The largest city and another city of its region; its largest street, made
# up to 500 living houses; an area of the region.
read -r city city_chain <<<"$(q "SELECT e.id_elemadr, e.codeup || e.codeadr FROM adr.elem e WHERE e.id_level = 40
  ORDER BY (SELECT count(*) FROM adr.elem s WHERE s.id_up = e.id_elemadr) DESC, e.id_elemadr LIMIT 1" | tr '|' ' ')"
other_chain=$(q "SELECT codeup || codeadr FROM adr.elem WHERE id_level = 40 AND codeup || codeadr <> '$city_chain'
  AND codeup = (SELECT codeup FROM adr.elem WHERE id_elemadr = $city) ORDER BY id_elemadr LIMIT 1")
read -r street street_chain <<<"$(q "SELECT s.id_elemadr, s.codeup || s.codeadr FROM adr.elem s
  WHERE s.id_up = $city AND s.id_level = 70 AND s.date_likv IS NULL
  ORDER BY (SELECT count(*) FROM adr.elem h WHERE h.id_up = s.id_elemadr) DESC LIMIT 1" | tr '|' ' ')"
area=$(q "SELECT codeup || codeadr FROM adr.elem WHERE id_level = 30 ORDER BY id_elemadr LIMIT 1")
reader_street=$(q "SELECT codeup || codeadr FROM adr.elem WHERE id_up = $city AND id_level = 70 AND id_elemadr <> $street ORDER BY id_elemadr LIMIT 1")
q "INSERT INTO adr.elem (id_level, codeup, codeadr, code_num, id_up, naim, id_attr, truthlevel)
   SELECT 80, '$street_chain', 'h' || lpad((m + g)::text, 7, '0'), m + g, $street, (m + g)::text, 26, 1
     FROM (SELECT max(code_num) AS m FROM adr.elem WHERE codeup = '$street_chain' AND id_level = 80) x,
          generate_series(1, 500 - (SELECT count(*) FROM adr.elem WHERE id_up = $street AND date_likv IS NULL)) g"
from=$(q "SELECT greatest(max(date_award), max(date_likv), current_date) + 1 FROM adr.elem")
echo "street $street_chain ($(q "SELECT count(*) FROM adr.elem WHERE id_up = $street AND date_likv IS NULL") houses) between $city_chain and $other_chain; city $city_chain under $area"
bench_private libZelLib.so
"$build/bin/reorg_bench" --db "$db" --street "$street" --cities "$city_chain" "$other_chain" --city "$city" \
  --area "$area" --reader-street "$reader_street" --runs "$runs" --cancel-after "$cancel" --from "$from" \
  --city-elements "$(q "SELECT count(*) FROM adr.elem WHERE codeup LIKE '$city_chain%' AND date_likv IS NULL")"
