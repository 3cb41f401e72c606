#!/usr/bin/env bash
# Accuracy and latency of the free-text address search on a query set.
#
# Usage: measure.sh [--queries FILE] [--min-top1 F] [--min-top5 F] [--no-ilike] [--tap] DB
#   FILE      the query set (default queries.tsv beside this script; see
#             make_queries.py for its form)
#   F         fractions (0..1): with them the exit status is 1 when the
#             accuracy is lower (latency is never judged here: speed is
#             checked by bench/search/run.sh)
#   --no-ilike  skip the plain ILIKE search of the comparison
#   --tap     print the checks as TAP lines as well (for scripts/test-db.sh)
#
# Connects as the OS user (a superuser of the cluster) through PGHOST/PGPORT.
# Prints, for adrFindAddressByString and for a plain ILIKE search over the
# names: top-1 and top-5 accuracy (the expected address first, or among the
# first five), latency p50/p95/max per query (server time of the call), and
# the top-1 accuracy of every kind of query. The misses are listed.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
PSQL=${ZEL_PSQL:-/usr/lib/postgresql/15/bin/psql}
queries=$here/queries.tsv
min1=""; min5=""; ilike=1; tap=0
while [ $# -gt 1 ]; do
  case $1 in
    --queries) queries=$2; shift 2 ;;
    --min-top1) min1=$2; shift 2 ;;
    --min-top5) min5=$2; shift 2 ;;
    --no-ilike) ilike=0; shift ;;
    --tap) tap=1; shift ;;
    *) echo "measure: unknown option $1" >&2; exit 2 ;;
  esac
done
[ $# -eq 1 ] || { echo "usage: $0 [options] DB" >&2; exit 2; }
db=$1
[ -r "$queries" ] || { echo "measure: no query set $queries" >&2; exit 2; }

tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
cat >"$tmp/m.sql" <<'SQL'
CREATE TEMP TABLE qs (kind text, q text, typ text, likv int, zip int, adrid text, txt text);
\copy qs FROM program 'grep -v "^#" "$ZEL_QUERIES"' WITH (FORMAT text, DELIMITER E'\t')
SET zel.m_ilike = :'ilike';
ALTER TABLE qs ADD COLUMN n serial;
SELECT 1 FROM zel.sp_setapprole(name1 => 'WorkGroup', name2 => 'Wq4tNo8Ld', encrypt => 'none', fcreatecookie => true) \g /dev/null

-- A plain search as first written: the words of three letters and more
-- anywhere in the names (ILIKE), the last number as the house number.
CREATE FUNCTION pg_temp.ilike_search(p_q text, p_zip boolean) RETURNS TABLE (adrid text)
  LANGUAGE plpgsql STABLE AS $$
DECLARE
  toks text[] := ARRAY(SELECT t FROM regexp_split_to_table(coalesce(p_q, ''), '[^0-9A-Za-zА-Яа-яЁё]+') t
                        WHERE length(t) >= 3 AND t !~ '^[0-9]');
  num text := substring(p_q from '([0-9]+)[^0-9]*$');
BEGIN
  IF p_zip AND num ~ '^[0-9]{6}$' THEN num := NULL; END IF;
  RETURN QUERY
    WITH st AS (
      SELECT e.id_elemadr, e.codeup, e.codeadr, e.id_level, e.id_up,
             (SELECT count(*) FROM unnest(toks) w WHERE e.naim ILIKE '%' || w || '%') AS hits
        FROM adr.elem e
       WHERE e.id_level BETWEEN 60 AND 70 AND (e.date_likv IS NULL OR e.date_likv > current_date)
         AND e.naim ILIKE ANY (ARRAY(SELECT '%' || w || '%' FROM unnest(toks) w))
       ORDER BY hits DESC, e.id_elemadr
       LIMIT 20
    ),
    found AS (
      SELECT h.id_elemadr, h.codeup, h.codeadr, h.id_level, h.id_up, st.hits, 1 AS o
        FROM st JOIN adr.elem h ON h.id_up = st.id_elemadr AND h.id_level = 80 AND h.naim = num
      UNION ALL
      SELECT st.*, 2 FROM st
    )
    SELECT adr.elem_adrid(f.codeup, f.codeadr, CASE WHEN f.id_level > 50 THEN adr.row_rajon(f.id_elemadr, f.id_level, f.id_up) END)
      FROM found f ORDER BY f.o, f.hits DESC, f.id_elemadr LIMIT 20;
END $$;

CREATE TEMP TABLE res (n int, method text, rank int, ms float8, first text);
DO $$
DECLARE
  r record;
  t0 timestamptz;
  got text[];
  i int;
BEGIN
  -- one warm-up pass keeps plan building out of the figures
  FOR r IN SELECT * FROM qs ORDER BY n LIMIT 20 LOOP
    PERFORM * FROM zel.adrFindAddressByString(adrstr => r.q, typeobject => r.typ, islikv => r.likv = 1, iszipcode => r.zip = 1);
  END LOOP;
  FOR r IN SELECT * FROM qs ORDER BY n LOOP
    t0 := clock_timestamp();
    got := ARRAY(SELECT "FullAdrId" FROM zel.adrFindAddressByString(adrstr => r.q, typeobject => r.typ,
                                                                    islikv => r.likv = 1, iszipcode => r.zip = 1));
    INSERT INTO res VALUES (r.n, 'search', array_position(got, r.adrid),
                            extract(epoch FROM clock_timestamp() - t0) * 1000, got[1]);
  END LOOP;
  IF current_setting('zel.m_ilike') = '1' THEN
    FOR r IN SELECT * FROM qs ORDER BY n LOOP
      t0 := clock_timestamp();
      got := ARRAY(SELECT x.adrid FROM pg_temp.ilike_search(r.q, r.zip = 1) x);
      INSERT INTO res VALUES (r.n, 'ilike', array_position(got, regexp_replace(r.adrid, 'f[0-9]+i', 'i')),
                              extract(epoch FROM clock_timestamp() - t0) * 1000, got[1]);
    END LOOP;
  END IF;
END $$;

SELECT format('%s|%s|%s|%s|%s|%s|%s', method, count(*),
              round(avg((rank = 1)::int)::numeric, 4), round(avg((rank <= 5)::int)::numeric, 4),
              round(percentile_cont(0.5) WITHIN GROUP (ORDER BY ms)::numeric, 2),
              round(percentile_cont(0.95) WITHIN GROUP (ORDER BY ms)::numeric, 2),
              round(max(ms)::numeric, 2))
  FROM (SELECT method, coalesce(rank, 999) AS rank, ms FROM res) x GROUP BY method ORDER BY method DESC;
SELECT format('kind|%s|%s|%s', q.kind, count(*), round(avg((coalesce(r.rank, 999) = 1)::int)::numeric, 3))
  FROM res r JOIN qs q USING (n) WHERE r.method = 'search' GROUP BY q.kind ORDER BY q.kind;
SELECT format('slow|%s|%s|%s', q.kind, round(r.ms::numeric, 2), q.q)
  FROM res r JOIN qs q USING (n) WHERE r.method = 'search' ORDER BY r.ms DESC LIMIT 5;
SELECT format('miss|%s|%s|%s|%s|%s', q.kind, coalesce(r.rank::text, '-'), q.q, q.txt, coalesce(r.first, '-'))
  FROM res r JOIN qs q USING (n) WHERE r.method = 'search' AND coalesce(r.rank, 999) <> 1 ORDER BY q.n;
SQL
ZEL_QUERIES=$queries PGOPTIONS="-c client_min_messages=warning" "$PSQL" -X -q -At -v ON_ERROR_STOP=1 \
  -v ilike=$ilike -d "$db" -f "$tmp/m.sql" >"$tmp/out" 2>&1 || { cat "$tmp/out" >&2; exit 1; }
export ZEL_QUERIES=$queries

awk -F'|' -v min1="$min1" -v min5="$min5" -v tap="$tap" '
  $1 == "search" || $1 == "ilike" {
    name = ($1 == "search") ? "adrFindAddressByString" : "plain ILIKE search"
    printf "%-24s %4d queries  top-1 %6.2f%%  top-5 %6.2f%%  p50 %7.2f ms  p95 %7.2f ms  max %7.2f ms\n", name, $2, $3 * 100, $4 * 100, $5, $6, $7
    if ($1 == "search") { top1 = $3; top5 = $4; seen = 1 }
  }
  $1 == "kind" { kinds = kinds sprintf("  %s %d/%d", $2, int($4 * $3 + 0.5), $3) }
  $1 == "slow" { slow = slow sprintf("  %8s ms  [%s] %s\n", $3, $2, $4) }
  $1 == "miss" { misses = misses sprintf("  [%s, rank %s] %s\n      want: %s\n      first: %s\n", $2, $3, $4, $5, $6) }
  END {
    print "top-1 by kind:" kinds
    if (slow != "") printf "slowest:\n%s", slow
    if (misses != "") printf "not first:\n%s", misses
    bad = 0; n = 0
    if (min1 != "") { n++; ok = seen && top1 >= min1; if (!ok) bad = 1; if (tap) printf "%s %d - top-1 accuracy %.4f >= %s\n", ok ? "ok" : "not ok", n, top1, min1 }
    if (min5 != "") { n++; ok = seen && top5 >= min5; if (!ok) bad = 1; if (tap) printf "%s %d - top-5 accuracy %.4f >= %s\n", ok ? "ok" : "not ok", n, top5, min5 }
    if (tap && n) printf "1..%d\n", n
    exit bad
  }' "$tmp/out"
