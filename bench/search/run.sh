#!/usr/bin/env bash
# Free-text address search benchmark on the scaled demo registry: accuracy
# and latency of adrFindAddressByString on a query set made from that
# registry, the same in the same run for two searches to compare with (a
# plain ILIKE search and a full-text search built with the standard tools,
# see db/registry/tests/search/measure.sh), per kind of query, and the
# latency seen by a client over the Unix socket (pgbench, prepared
# statements).
#
# Usage: bench/search/run.sh [--scale N] [--db NAME] [--cities K] [--count Q] [--seed S] [--time SECONDS]
#                            [--hand] [CLUSTER_DIR]
#   --scale N    demo cities (default 50: about 2,000,000 houses; the load
#                takes a few minutes and is kept for the next run)
#   --cities K   cities the queries are taken from (default 10); with more
#                than one city in the registry every query names its city,
#                except those of the kinds nocity and multi
#   --db NAME    measure this registry database of the cluster as it is (a
#                copy of a loaded demo; nothing is loaded)
#   --count Q    queries (default 400), --seed S their seed (default 50)
#   --hand       the hand-written queries (tests/search/handset.tsv, written
#                for the demo of scale 1) as well
#   --time S     seconds of the client measurement (default 20)
#   CLUSTER_DIR  cluster folder (default .run/bench-pg, shared with
#                bench/db/run.sh); started when needed, left running
# Targets (scale 50): p50 under 10 ms, p95 under 25 ms (server time); top-1
# at least 97%, top-5 at least 99.5%; top-1 at least 5 points above the
# full-text search overall and on every kind, p95 never above its p95.
. "$(dirname "${BASH_SOURCE[0]}")/../common.sh"
scale=50; cities=10; count=400; seed=50; secs=20; dir=$root/.run/bench-pg; db=""; hand=0
while [ $# -gt 0 ]; do
  case $1 in
    --scale) scale=$2; shift 2 ;;
    --cities) cities=$2; shift 2 ;;
    --count) count=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --time) secs=$2; shift 2 ;;
    --db) db=$2; shift 2 ;;
    --hand) hand=1; shift ;;
    *) dir=$1; shift ;;
  esac
done
PGBIN=/usr/lib/postgresql/15/bin
bench_cluster "$dir"
export PGUSER=$(id -un)
if [ -n "$db" ]; then
  bench_has_db "$db" || { echo "bench/search: no database $db" >&2; exit 1; }
else
  db=zel_bench_$scale
fi

if ! bench_has_db "$db"; then
  start=$(date +%s.%N)
  "$root/scripts/registry-db.sh" create "$db" --demo --scale "$scale"
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" -v k="$scale" 'BEGIN { printf "demo load (scale %s, schema + data + search rows + analyze): %.1f s\n", k, e - s }'
fi
"$PGBIN/psql" -X -Atc "SELECT 'houses: ' || count(*) FILTER (WHERE id_level = 80) || ', streets: ' || count(*) FILTER (WHERE id_level = 70)
                        || ', lexicon words: ' || (SELECT count(*) FROM adr.search_word) FROM adr.elem" -d "$db"

tmp=$(mktemp -d); bench_at_exit 'rm -rf "$tmp"'
PGDATABASE=$db python3 "$root/db/registry/tests/search/make_queries.py" --count "$count" --seed "$seed" \
  --cities "$cities" >"$tmp/queries.tsv"
echo "query set: $(grep -vc '^#' "$tmp/queries.tsv") queries from $cities cities (seed $seed)"
echo
echo "server time per query (after a warm-up of 20 queries):"
sets=(--queries "$tmp/queries.tsv")
[ $hand = 0 ] || sets+=(--queries "$root/db/registry/tests/search/handset.tsv")
"$root/db/registry/tests/search/measure.sh" "${sets[@]}" "$db" | sed 's/^/  /'

# the client's view: one connection, prepared statements, queries at random
PGOPTIONS="-c client_min_messages=warning" "$PGBIN/psql" -X -q -d "$db" -v ON_ERROR_STOP=1 <<SQL
DROP TABLE IF EXISTS public.bench_search_queries;
CREATE TABLE public.bench_search_queries (kind text, q text, typ text, likv int, zip int, adrid text, txt text);
\copy public.bench_search_queries FROM program 'grep -v "^#" $tmp/queries.tsv' WITH (FORMAT text, DELIMITER E'\t')
ALTER TABLE public.bench_search_queries ADD COLUMN n serial;
SQL
nq=$(grep -vc '^#' "$tmp/queries.tsv")
cat >"$tmp/search.sql" <<SQL
\\if :active = 0
SELECT 1 AS active FROM zel.sp_setapprole(name1 => 'WorkGroup', name2 => 'Wq4tNo8Ld', encrypt => 'none', fcreatecookie => true) \\gset
\\endif
\\set n random(1, $nq)
SELECT count(*) FROM public.bench_search_queries b
  CROSS JOIN LATERAL zel.adrFindAddressByString(adrstr => b.q, typeobject => b.typ, islikv => b.likv = 1, iszipcode => b.zip = 1) f
 WHERE b.n = :n;
SQL
"$PGBIN/pgbench" -n -M prepared -c 1 -T "$secs" -D active=0 -f "$tmp/search.sql" -l --log-prefix="$tmp/log" -d "$db" \
  >"$tmp/pgbench.out" 2>&1 || { cat "$tmp/pgbench.out"; exit 1; }
# (the first call of the connection carries the activation)
cat "$tmp"/log.* | tail -n +2 | awk '{print $3}' | sort -n | awk -v t="$(sed -n 's/^tps = \([0-9.]*\).*/\1/p' "$tmp/pgbench.out" | head -1)" '
  { a[NR] = $1 }
  END { if (NR == 0) exit 1
        i50 = int(NR * 0.5); if (i50 < 1) i50 = 1
        i95 = int(NR * 0.95); if (i95 < 1) i95 = 1
        printf "\nclient over the socket: %d calls, %.0f calls/s, p50 %.2f ms, p95 %.2f ms, max %.2f ms\n",
               NR, t, a[i50] / 1000, a[i95] / 1000, a[NR] / 1000 }'
"$PGBIN/psql" -X -q -d "$db" -c "DROP TABLE public.bench_search_queries"
