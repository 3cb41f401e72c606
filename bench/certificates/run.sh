#!/usr/bin/env bash
# Certificate database benchmark: the desk's heavy calls on the demo desk
# (100,000 certificates by default) over the demo registry, one local
# connection, measured with pgbench; every call wrapped in count(*) so
# that the figures are the server's (the rows are made but not sent).
#
# Usage: bench/certificates/run.sh [--scale F] [--runs N] [CLUSTER_DIR]
#   --scale F   demo desk size: 60,000 certificates times F (default 1.6667,
#               100,000; 5 gives 300,000)
#   --runs N    calls per measurement of the light calls (default 40; the
#               heavy ones make a quarter of it, at least 5)
#   CLUSTER_DIR cluster folder (default .run/bench-pg in the repository);
#               started when needed, left running. The registry
#               zel_bench_1 (demo, scale 1) and the desk spr_bench_F are
#               made when missing; the calls run on a copy of the desk.
# Prints per call: calls, p50, p95 and max in milliseconds (pgbench), then
# the CPU time a call takes in its server process and in the registry's
# link process (from /proc; needs the server on this machine), which does
# not grow with the load of other work on the machine the way the elapsed
# time does; for the whole register also the first call after the registry
# changed (the address texts fetched again through the link).
. "$(dirname "${BASH_SOURCE[0]}")/../common.sh"
scale=1.6667; runs=40; dir=$root/.run/bench-pg
while [ $# -gt 0 ]; do
  case $1 in
    --scale) scale=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    *) dir=$1; shift ;;
  esac
done
PGBIN=/usr/lib/postgresql/15/bin
"$root/db/registry/ext/install.sh"   # the C formatter, when it can be installed
bench_cluster "$dir"
export PGUSER=$(id -un)
q() { "$PGBIN/psql" -X -q -At -v ON_ERROR_STOP=1 "$@"; }

reg=zel_bench_1
base=spr_bench_$(echo "$scale" | tr . _)
db=spr_bench_work
bench_has_db "$reg" || "$root/scripts/registry-db.sh" create "$reg" --demo
if ! bench_has_db "$base"; then
  start=$(date +%s.%N)
  "$root/scripts/cert-db.sh" create "$base" --registry "$reg" --demo --scale "$scale"
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" -v k="$scale" 'BEGIN { printf "demo desk load (scale %s, with the address texts through the link): %.0f s\n", k, e - s }'
fi
# the saves are made on a copy, dropped at the end
"$root/scripts/cert-db.sh" copy "$base" "$db" >/dev/null
q -d "$db" -c "SELECT 'certificates: ' || count(*) || ', documents: ' || (SELECT count(*) FROM spr.document) FROM spr.spravka"

# what the calls pick from: addresses with a certificate in force and their
# history (10 identifiers), runs of 300 houses of the registry
q -d "$db" <<'SQL'
DROP TABLE IF EXISTS public.bench_addr, public.bench_houses;
DROP SEQUENCE IF EXISTS public.bench_regn;
CREATE TABLE public.bench_addr AS
  SELECT row_number() OVER (ORDER BY s.a_id) AS k, s.a_adrcode AS adr,
         -- the desk's filter: the address's identifier without its tail, then masks of its history
         left(s.a_adrcode, length(s.a_adrcode) - 4) || '|' ||
           (SELECT string_agg(left(x.a_adrcode, length(x.a_adrcode) - 4) || '%', '|')
              FROM (SELECT y.a_adrcode FROM spr.spravka y WHERE y.a_id > s.a_id ORDER BY y.a_id LIMIT 9) x) AS patterns
    FROM spr.spravka s WHERE s.annul = 0 AND s.a_id % 97 = 0;
CREATE SEQUENCE public.bench_regn START 900000000;
SQL
q -d "$reg" -c "COPY (SELECT (row_number() OVER (ORDER BY chain) - 1) / 300 AS k, adr.full_adrid(chain) FROM (SELECT codeup || codeadr AS chain FROM adr.elem WHERE id_level = 80) h) TO STDOUT" \
  | q -d "$db" -c "CREATE TABLE public.bench_house (k integer, adr text)" -c "COPY public.bench_house FROM STDIN"
q -d "$db" -c "CREATE TABLE public.bench_houses AS SELECT k, string_agg(adr, ',') AS ids FROM public.bench_house GROUP BY k HAVING count(*) = 300; DROP TABLE public.bench_house"
naddr=$(q -d "$db" -c "SELECT count(*) FROM public.bench_addr")
nstreets=$(q -d "$db" -c "SELECT count(*) FROM public.bench_houses")

tmp=$(mktemp -d); bench_at_exit 'rm -rf "$tmp"; "$root/scripts/cert-db.sh" drop "$db" >/dev/null'
# each pgbench connection activates the role and logs in once (first
# transaction); every transaction after that is the measured call
activate="\\if :active = 0
SELECT 1 AS active FROM zel.sp_setapprole(name1 => 'Velmora', name2 => 'bxlokun', encrypt => 'none', fcreatecookie => true) \\gset
SELECT FROM zel.GetEmployee(login => 'admin', pass => 'Adm1nSpr');
\\endif"
tmpl="formatadr => '%ci2%se2%st2%ho2%rm2', chars => ', '"
open="nstart => 0, nend => 0, whomto => NULL, is_r => false, $tmpl, isannul => NULL"

run() {  # name, transactions, pgbench script body
  { echo "\\set a random(1, $naddr)"; echo "\\set m random(0, 119)"; echo "\\set y random(2017, 2026)"
    echo "\\set h random(0, $((nstreets - 1)))"; echo "$activate"; echo "$3"; } >"$tmp/$1.sql"
  "$PGBIN/pgbench" -n -t "$2" -D active=0 -f "$tmp/$1.sql" -l --log-prefix="$tmp/$1" -d "$db" >"$tmp/$1.out" 2>&1 \
    || { cat "$tmp/$1.out"; return 1; }
  # per-transaction latencies (microseconds), the first (with the login) left out
  tail -n +2 "$tmp/$1".[0-9]* | awk '{print $3}' | sort -n | awk -v name="$1" '
    { a[NR] = $1 }
    END { p50 = a[int((NR + 1) * 0.5)]; i = int(NR * 0.95 + 0.999); if (i > NR) i = NR
          printf "%-34s %4d calls   p50 %8.1f ms   p95 %8.1f ms   max %8.1f ms\n", name, NR, p50 / 1000, a[i] / 1000, a[NR] / 1000 }'
  rm -f "$tmp/$1".[0-9]*
}
heavy=$(( runs / 4 > 5 ? runs / 4 : 5 ))

# CPU milliseconds per call: the session's server process and the link's
# registry processes, over n calls after one to warm up (name, n, SQL)
cpu() {
  local ticks=$(getconf CLK_TCK)
  { echo "SELECT FROM zel.sp_setapprole(name1 => 'Velmora', name2 => 'bxlokun', encrypt => 'none', fcreatecookie => true);"
    echo "SELECT FROM zel.GetEmployee(login => 'admin', pass => 'Adm1nSpr');"
    echo "$3"
    echo "SELECT pg_backend_pid() AS me, (SELECT coalesce(string_agg(pid::text, ' '), '') FROM pg_stat_activity WHERE usename = 'sprRegistryReader') AS others \\gset"
    echo '\setenv ME :me'
    echo '\setenv OTHERS :others'
    echo "\\! cat /proc/\$ME/stat > $tmp/b1; for p in \$OTHERS; do cat /proc/\$p/stat 2>/dev/null; done > $tmp/r1; date +%s%N > $tmp/t1"
    for _ in $(seq "$2"); do echo "$3"; done
    echo "\\! cat /proc/\$ME/stat > $tmp/b2; for p in \$OTHERS; do cat /proc/\$p/stat 2>/dev/null; done > $tmp/r2; date +%s%N > $tmp/t2"
  } | q -d "$db" >/dev/null
  # (a link process of another session may end meanwhile: only those at both ends count)
  local sum='FNR == NR { a[$1] = $14 + $15; next } ($1 in a) { s += $14 + $15 - a[$1] } END { print s + 0 }'
  awk -v n="$2" -v hz="$ticks" -v name="$1" -v b="$(awk "$sum" "$tmp/b1" "$tmp/b2")" \
      -v r="$(awk "$sum" "$tmp/r1" "$tmp/r2")" -v t1="$(cat "$tmp/t1")" -v t2="$(cat "$tmp/t2")" \
    'BEGIN { printf "%-34s %4d calls   CPU %8.1f ms + registry %6.1f ms   elapsed %8.1f ms\n", name " (CPU)", n,
             b * 1000 / hz / n, r * 1000 / hz / n, (t2 - t1) / 1e6 / n }'
}

# the whole register: first call after a change of the registry, then as usual
for i in 1 2 3; do
  q -d "$reg" -c "UPDATE adr.elem SET naim = naim WHERE id_elemadr = (SELECT min(id_elemadr) FROM adr.elem WHERE id_level = 70)"
  q -d "$db" -c "\\timing on" -c "SELECT FROM zel.sp_setapprole(name1 => 'Velmora', name2 => 'bxlokun', encrypt => 'none', fcreatecookie => true)" \
    -c "SELECT count(*) FROM zel.ViewSprav($open, datestart => '01.01.1900', dateend => '01.01.1900', a_went1 => '01.01.1900', a_went2 => '01.01.1900')" \
    | sed -n 's/^Time: \([0-9.]*\) ms.*/\1/p' | tail -1 | awk -v i="$i" '{ printf "register, all rows, registry changed (%d)   %8.1f ms\n", i, $1 }'
done
all="SELECT count(*) FROM zel.ViewSprav($open, datestart => '01.01.1900', dateend => '01.01.1900', a_went1 => '01.01.1900', a_went2 => '01.01.1900');"
run "register, all rows" "$((heavy + 1))" "$all"
cpu "register, all rows" 3 "$all"
plain="SELECT count(*) FROM zel.ViewSprav(nstart => 0, nend => 0, datestart => '01.01.1900', dateend => '01.01.1900');"
run "register, all rows, no template" "$((heavy + 1))" "$plain"
cpu "register, all rows, no template" 3 "$plain"
run "register, one month" "$((runs + 1))" \
  "SELECT count(*) FROM zel.ViewSprav($open, datestart => to_char(date '2016-12-01' + :m * interval '1 month', 'DD.MM.YYYY'), dateend => to_char(date '2016-12-01' + (:m + 1) * interval '1 month' - interval '1 day', 'DD.MM.YYYY'));"
cpu "register, one month" 10 "SELECT count(*) FROM zel.ViewSprav($open, datestart => '01.03.2024', dateend => '31.03.2024');"
run "register, address + 9 history ids" "$((runs + 1))" \
  "SELECT count(*) FROM zel.ViewSprav($open, address => (SELECT patterns FROM public.bench_addr WHERE k = :a));"
cpu "register, address + 9 history ids" 10 "SELECT count(*) FROM zel.ViewSprav($open, address => (SELECT patterns FROM public.bench_addr WHERE k = 7));"
run "save: annulment + 3 documents" "$((runs + 1))" \
  "SELECT a_id AS new_id FROM zel.InsertSprav(a_id => 0, regn => nextval('public.bench_regn')::text, dreg => '01.12.2026', typespr => 1, typereg => 1, a_whomto => 'Бенчмарков Иван', a_adrcode => (SELECT adr FROM public.bench_addr WHERE k = :a), adrstr => (SELECT adr FROM public.bench_addr WHERE k = :a), a_idoperator => 1, annul => 0) \\gset
SELECT FROM zel.UpdDocument(id_spravka => :new_id, docname => 'заявление.pdf', doc => decode(repeat('25', 60000), 'hex'));
SELECT FROM zel.UpdDocument(id_spravka => :new_id, docname => 'паспорт.jpg', doc => decode(repeat('ff', 120000), 'hex'));
SELECT FROM zel.UpdDocument(id_spravka => :new_id, docname => 'план.pdf', doc => decode(repeat('0a', 30000), 'hex'));"
run "statement of a year (SprRepDone1)" "$((heavy + 1))" \
  "SELECT count(*) FROM zel.SprRepDone1(start_date => '01.01.' || :y, end_date => '31.12.' || :y, n_user => 0, period => 0, finish => 0, payed => 0);"
cpu "statement of a year (SprRepDone1)" 5 "SELECT count(*) FROM zel.SprRepDone1(start_date => '01.01.2024', end_date => '31.12.2024', n_user => 0, period => 0, finish => 0, payed => 0);"
run "CheckHome, 300 houses in one call" "$((runs + 1))" \
  "SELECT count(*) FROM zel.CheckHome(address => (SELECT ids FROM public.bench_houses WHERE k = :h));"
cpu "CheckHome, 300 houses in one call" 10 "SELECT count(*) FROM zel.CheckHome(address => (SELECT ids FROM public.bench_houses WHERE k = 3));"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) (2 cores)"
