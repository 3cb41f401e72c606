#!/usr/bin/env bash
# Accuracy and latency of the free-text address search on a query set.
#
# Usage: measure.sh [--queries FILE] [--min-top1 F] [--min-top5 F] [--no-compare] [--tap] DB
#   FILE      the query set (default: queries.tsv and handset.tsv beside
#             this script; --queries may be given more than once; see
#             make_queries.py for the form). The expected address is an
#             identifier, or empty with the expected text instead
#             (handset.tsv, written by hand): the text is the registry's
#             default address text without the postal code, with ", кв. N"
#             for a flat. Several right answers (identifiers separated by
#             ",", texts by " | "): a query counts as found first when one of
#             them comes first, in top-5 when one is among the first five.
#   F         fractions (0..1): with them the exit status is 1 when the
#             accuracy is lower (latency is never judged here: speed is
#             checked by bench/search/run.sh)
#   --no-compare  skip the two comparison searches (--no-ilike: the same)
#   --tap     print the checks as TAP lines as well (for scripts/test-db.sh)
#
# Connects as the OS user (a superuser of the cluster) through PGHOST/PGPORT.
# Prints, for adrFindAddressByString and for two searches to compare it with,
# a plain ILIKE search over the names and a full-text search made with the
# standard tools (see below): top-1 and top-5 accuracy (a right address
# first, or among the first five), latency p50/p95/max per query (server
# time of the call), and the top-1 accuracy of every kind of query. The
# misses of adrFindAddressByString are listed. The comparison searches do
# not read flats: their answers count with the flat left out.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
PSQL=${ZEL_PSQL:-/usr/lib/postgresql/15/bin/psql}
queries=()
min1=""; min5=""; compare=1; tap=0
while [ $# -gt 1 ]; do
  case $1 in
    --queries) queries+=("$2"); shift 2 ;;
    --min-top1) min1=$2; shift 2 ;;
    --min-top5) min5=$2; shift 2 ;;
    --no-compare|--no-ilike) compare=0; shift ;;
    --tap) tap=1; shift ;;
    *) echo "measure: unknown option $1" >&2; exit 2 ;;
  esac
done
[ $# -eq 1 ] || { echo "usage: $0 [options] DB" >&2; exit 2; }
db=$1
[ ${#queries[@]} -gt 0 ] || queries=("$here/queries.tsv" "$here/handset.tsv")
for f in "${queries[@]}"; do [ -r "$f" ] || { echo "measure: no query set $f" >&2; exit 2; }; done

tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
cat "${queries[@]}" | grep -v '^#' >"$tmp/queries.tsv"
cat >"$tmp/m.sql" <<'SQL'
CREATE TEMP TABLE qs (kind text, q text, typ text, likv int, zip int, adrid text, txt text);
\copy qs FROM program 'cat "$ZEL_QUERIES"' WITH (FORMAT text, DELIMITER E'\t')
SET zel.m_compare = :'compare';
ALTER TABLE qs ADD COLUMN n serial;
ALTER TABLE qs ADD COLUMN want text[];
SELECT 1 FROM zel.sp_setapprole(name1 => 'WorkGroup', name2 => 'Wq4tNo8Ld', encrypt => 'none', fcreatecookie => true) \g /dev/null

-- Expected addresses given as text: the living elements whose default text
-- (without the postal code) is the text, the flat put into the identifier.
CREATE TEMP TABLE alt AS
  SELECT qs.n, regexp_replace(a.t, ', кв\. [0-9]+$', '') AS addr, substring(a.t from ', кв\. ([0-9]+)$') AS flat
    FROM qs CROSS JOIN LATERAL unnest(string_to_array(qs.txt, ' | ')) a(t)
   WHERE coalesce(qs.adrid, '') = '';
CREATE TEMP TABLE named AS
  SELECT DISTINCT e.id_elemadr AS id, e.id_level
    FROM adr.elem e
   WHERE e.id_level BETWEEN 40 AND 70 AND (e.date_likv IS NULL OR e.date_likv > current_date)
     AND EXISTS (SELECT 1 FROM alt WHERE position(e.naim IN alt.addr) > 0);
CREATE TEMP TABLE named_txt AS SELECT id, adr.format_default(id) AS txt FROM named;
CREATE TEMP TABLE alt_hit AS
  SELECT alt.n, alt.addr, alt.flat, t.id
    FROM alt JOIN named_txt t ON t.txt = alt.addr
  UNION ALL
  SELECT alt.n, alt.addr, alt.flat, h.id_elemadr
    FROM alt JOIN named_txt t ON alt.addr LIKE t.txt || ', д. %'
    JOIN adr.elem h ON h.id_up = t.id AND h.id_level = 80
                   AND h.naim_key = substring(alt.addr from ', д\. ([0-9]+)[^,]*(, (корп|стр|соор)\. [^,]+)?$')
   WHERE (h.date_likv IS NULL OR h.date_likv > current_date)
     AND regexp_replace(adr.format_default(h.id_elemadr), '^[0-9]{6}, ', '') = alt.addr;
SELECT format('unresolved|%s|%s', alt.n, alt.addr) FROM alt
 WHERE NOT EXISTS (SELECT 1 FROM alt_hit h WHERE h.n = alt.n AND h.addr = alt.addr);
UPDATE qs SET want = ARRAY(
    SELECT CASE WHEN h.flat IS NULL THEN x.adrid ELSE replace(x.adrid, 'i', 'f' || lpad(h.flat, 5, '0') || 'i') END
      FROM alt_hit h JOIN adr.elem e ON e.id_elemadr = h.id
      CROSS JOIN LATERAL (SELECT adr.elem_adrid(e.codeup, e.codeadr, CASE WHEN e.id_level > 50
                                 THEN adr.row_rajon(e.id_elemadr, e.id_level, e.id_up) END) AS adrid) x
     WHERE h.n = qs.n)
 WHERE coalesce(qs.adrid, '') = '';
UPDATE qs SET want = string_to_array(adrid, ',') WHERE coalesce(adrid, '') <> '';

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

-- A full-text search made with the standard tools: the text of every
-- living street, settlement, district and city (its address text, the full
-- form of its attribute word and its district) in a 'simple' tsvector;
-- query words not in that vocabulary corrected to the nearest word of it
-- (one typo for words of up to five letters, two for longer ones; dropped
-- when none is near); all words required (any, when that finds nothing),
-- best ts_rank first; the last number is the house number, matched exactly
-- (a litera typed with it ranks its house first).
CREATE TEMP TABLE fts_doc (id integer PRIMARY KEY, doc tsvector);
CREATE TEMP TABLE fts_vocab (word text PRIMARY KEY, len integer);
DO $$
BEGIN
  IF current_setting('zel.m_compare') = '1' THEN
    INSERT INTO fts_doc
      SELECT e.id_elemadr,
             to_tsvector('simple', replace(lower(concat_ws(' ', adr.format_default(e.id_elemadr), a.fullnaim,
                                   (SELECT d.naim FROM adr.elem d
                                     WHERE d.id_elemadr = adr.row_rajon(e.id_elemadr, e.id_level, e.id_up)))), 'ё', 'е'))
        FROM adr.elem e LEFT JOIN adr.attribute a ON a.id_attr = e.id_attr
       WHERE e.id_level BETWEEN 40 AND 70 AND (e.date_likv IS NULL OR e.date_likv > current_date);
    INSERT INTO fts_vocab SELECT word, length(word) FROM ts_stat('SELECT doc FROM fts_doc');
    CREATE INDEX ON fts_doc USING gin (doc);
    ANALYZE fts_doc; ANALYZE fts_vocab;
  END IF;
END $$;
CREATE FUNCTION pg_temp.fts_search(p_q text, p_zip boolean) RETURNS TABLE (adrid text)
  LANGUAGE plpgsql STABLE AS $$
DECLARE
  s text := replace(lower(coalesce(p_q, '')), 'ё', 'е');
  toks text[];
  words text[] := '{}';
  w text;
  c text;
  num text;
  lit text;
  m text[];
  q_and tsquery;
  q_or tsquery;
BEGIN
  s := regexp_replace(s, '(кв|квартира|оф|офис)\.?\s*[0-9]+', ' ', 'g');
  toks := ARRAY(SELECT t FROM regexp_split_to_table(s, '[^0-9a-zа-я]+') t WHERE t <> '');
  FOREACH w IN ARRAY toks LOOP
    m := regexp_match(w, '^([0-9]+)([а-я]?)$');
    IF m IS NOT NULL THEN
      IF NOT (length(m[1]) = 6) THEN num := m[1]; lit := nullif(m[2], ''); END IF;
      CONTINUE;
    END IF;
    CONTINUE WHEN w ~ '[0-9]';
    IF EXISTS (SELECT 1 FROM fts_vocab v WHERE v.word = w) THEN
      words := words || w;
    ELSIF length(w) >= 4 THEN
      SELECT v.word INTO c FROM fts_vocab v
       WHERE v.len BETWEEN length(w) - 2 AND length(w) + 2
         AND ext.levenshtein_less_equal(w, v.word, 2) <= CASE WHEN length(w) <= 5 THEN 1 ELSE 2 END
       ORDER BY ext.levenshtein_less_equal(w, v.word, 2), v.word LIMIT 1;
      IF c IS NOT NULL THEN words := words || c; END IF;
    ELSIF num IS NOT NULL AND lit IS NULL AND length(w) = 1 THEN
      lit := w;
    END IF;
  END LOOP;
  IF cardinality(words) = 0 THEN RETURN; END IF;
  q_and := to_tsquery('simple', array_to_string(ARRAY(SELECT quote_literal(x) FROM unnest(words) x), ' & '));
  q_or := to_tsquery('simple', array_to_string(ARRAY(SELECT quote_literal(x) FROM unnest(words) x), ' | '));
  RETURN QUERY
    WITH hit AS (
      SELECT d.id, ts_rank(d.doc, q_and) AS r FROM fts_doc d WHERE d.doc @@ q_and
       ORDER BY 2 DESC, 1 LIMIT 50
    ),
    hit2 AS (
      SELECT * FROM hit
      UNION ALL
      SELECT x.* FROM (SELECT d.id, ts_rank(d.doc, q_or) AS r FROM fts_doc d WHERE d.doc @@ q_or
                        ORDER BY 2 DESC, 1 LIMIT 50) x
       WHERE NOT EXISTS (SELECT 1 FROM hit)
    ),
    found AS (
      SELECT h.id_elemadr AS id, k.r, CASE WHEN lower(coalesce(hd.litera, '')) = coalesce(lit, '') THEN 0 ELSE 1 END AS o
        FROM hit2 k JOIN adr.elem h ON h.id_up = k.id AND h.id_level = 80 AND h.naim_key = num
        LEFT JOIN adr.home hd ON hd.id_elemadr = h.id_elemadr
       WHERE h.date_likv IS NULL OR h.date_likv > current_date
      UNION ALL
      SELECT k.id, k.r, 2 FROM hit2 k
    )
    SELECT adr.elem_adrid(e.codeup, e.codeadr, CASE WHEN e.id_level > 50 THEN adr.row_rajon(e.id_elemadr, e.id_level, e.id_up) END)
      FROM found f JOIN adr.elem e ON e.id_elemadr = f.id
     ORDER BY f.o, f.r DESC, f.id LIMIT 20;
END $$;

-- where the first right address stands in a result
CREATE FUNCTION pg_temp.rank_of(got text[], want text[], strip_flat boolean) RETURNS integer
  LANGUAGE sql IMMUTABLE AS $$
  SELECT min(k)::integer FROM unnest(got) WITH ORDINALITY g(a, k)
   WHERE g.a = ANY (CASE WHEN strip_flat THEN ARRAY(SELECT regexp_replace(x, 'f[0-9]+i', 'i') FROM unnest(want) x)
                         ELSE want END)
$$;

CREATE TEMP TABLE res (n int, method text, rank int, ms float8, first text);
DO $$
DECLARE
  r record;
  t0 timestamptz;
  got text[];
BEGIN
  -- one warm-up pass keeps plan building out of the figures
  FOR r IN SELECT * FROM qs ORDER BY n LIMIT 20 LOOP
    PERFORM * FROM zel.adrFindAddressByString(adrstr => r.q, typeobject => r.typ, islikv => r.likv = 1, iszipcode => r.zip = 1);
    IF current_setting('zel.m_compare') = '1' THEN
      PERFORM * FROM pg_temp.fts_search(r.q, r.zip = 1);
      PERFORM * FROM pg_temp.ilike_search(r.q, r.zip = 1);
    END IF;
  END LOOP;
  FOR r IN SELECT * FROM qs ORDER BY n LOOP
    t0 := clock_timestamp();
    got := ARRAY(SELECT "FullAdrId" FROM zel.adrFindAddressByString(adrstr => r.q, typeobject => r.typ,
                                                                    islikv => r.likv = 1, iszipcode => r.zip = 1));
    INSERT INTO res VALUES (r.n, 'search', pg_temp.rank_of(got, r.want, false),
                            extract(epoch FROM clock_timestamp() - t0) * 1000, got[1]);
  END LOOP;
  -- the comparisons, one method after the other
  FOR r IN SELECT qs.*, m.method FROM qs CROSS JOIN unnest(ARRAY['fts', 'ilike']) WITH ORDINALITY m(method, k)
            WHERE current_setting('zel.m_compare') = '1' ORDER BY m.k, qs.n LOOP
    t0 := clock_timestamp();
    got := CASE r.method WHEN 'fts' THEN ARRAY(SELECT x.adrid FROM pg_temp.fts_search(r.q, r.zip = 1) x)
                         ELSE ARRAY(SELECT x.adrid FROM pg_temp.ilike_search(r.q, r.zip = 1) x) END;
    INSERT INTO res VALUES (r.n, r.method, pg_temp.rank_of(got, r.want, true),
                            extract(epoch FROM clock_timestamp() - t0) * 1000, got[1]);
  END LOOP;
END $$;

SELECT format('%s|%s|%s|%s|%s|%s|%s', method, count(*),
              round(avg((rank = 1)::int)::numeric, 4), round(avg((rank <= 5)::int)::numeric, 4),
              round(percentile_cont(0.5) WITHIN GROUP (ORDER BY ms)::numeric, 2),
              round(percentile_cont(0.95) WITHIN GROUP (ORDER BY ms)::numeric, 2),
              round(max(ms)::numeric, 2))
  FROM (SELECT method, coalesce(rank, 999) AS rank, ms FROM res) x GROUP BY method
 ORDER BY array_position(ARRAY['search', 'fts', 'ilike'], method);
SELECT format('kind|%s|%s|%s|%s', r.method, q.kind, count(*), sum((coalesce(r.rank, 999) = 1)::int))
  FROM res r JOIN qs q USING (n) GROUP BY r.method, q.kind ORDER BY q.kind, r.method DESC;
SELECT format('slow|%s|%s|%s', q.kind, round(r.ms::numeric, 2), q.q)
  FROM res r JOIN qs q USING (n) WHERE r.method = 'search' ORDER BY r.ms DESC LIMIT 5;
SELECT format('miss|%s|%s|%s|%s|%s', q.kind, coalesce(r.rank::text, '-'), q.q, replace(coalesce(nullif(q.txt, ''), q.adrid), ' | ', ' or '), coalesce(r.first, '-'))
  FROM res r JOIN qs q USING (n) WHERE r.method = 'search' AND coalesce(r.rank, 999) <> 1 ORDER BY q.n;
SQL
export ZEL_QUERIES=$tmp/queries.tsv
PGOPTIONS="-c client_min_messages=warning" "$PSQL" -X -q -At -v ON_ERROR_STOP=1 \
  -v compare=$compare -d "$db" -f "$tmp/m.sql" >"$tmp/out" 2>&1 || { cat "$tmp/out" >&2; exit 1; }

awk -F'|' -v min1="$min1" -v min5="$min5" -v tap="$tap" '
  $1 == "unresolved" { printf "measure: expected address not in the registry (query %s): %s\n", $2, $3; unresolved++ }
  $1 == "search" || $1 == "ilike" || $1 == "fts" {
    name = ($1 == "search") ? "adrFindAddressByString" : ($1 == "fts") ? "full-text search" : "plain ILIKE search"
    printf "%-24s %4d queries  top-1 %6.2f%%  top-5 %6.2f%%  p50 %7.2f ms  p95 %7.2f ms  max %7.2f ms\n", name, $2, $3 * 100, $4 * 100, $5, $6, $7
    if ($1 == "search") { top1 = $3; top5 = $4; seen = 1 }
  }
  $1 == "kind" {
    if (!($3 in kseen)) { kseen[$3] = 1; korder[++nk] = $3 }
    kt[$3, $2] = sprintf("%d/%d", $5, $4); methods[$2] = 1
  }
  $1 == "slow" { slow = slow sprintf("  %8s ms  [%s] %s\n", $3, $2, $4) }
  $1 == "miss" { misses = misses sprintf("  [%s, rank %s] %s\n      want: %s\n      first: %s\n", $2, $3, $4, $5, $6) }
  END {
    printf "top-1 by kind:\n  %-12s %10s", "kind", "search"
    if ("fts" in methods) printf " %10s", "full-text"
    if ("ilike" in methods) printf " %10s", "ILIKE"
    printf "\n"
    for (i = 1; i <= nk; i++) {
      k = korder[i]; printf "  %-12s %10s", k, kt[k, "search"]
      if ("fts" in methods) printf " %10s", kt[k, "fts"]
      if ("ilike" in methods) printf " %10s", kt[k, "ilike"]
      printf "\n"
    }
    if (slow != "") printf "slowest:\n%s", slow
    if (misses != "") printf "not first:\n%s", misses
    bad = (unresolved > 0); n = 0
    if (min1 != "") { n++; ok = seen && top1 >= min1; if (!ok) bad = 1; if (tap) printf "%s %d - top-1 accuracy %.4f >= %s\n", ok ? "ok" : "not ok", n, top1, min1 }
    if (min5 != "") { n++; ok = seen && top5 >= min5; if (!ok) bad = 1; if (tap) printf "%s %d - top-5 accuracy %.4f >= %s\n", ok ? "ok" : "not ok", n, top5, min5 }
    if (tap && n) printf "1..%d\n", n
    exit bad
  }' "$tmp/out"
