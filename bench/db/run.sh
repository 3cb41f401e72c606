#!/usr/bin/env bash
# Registry database benchmark: demo load time, single-object reads and picker
# lists, each one procedure call (one round trip) measured with pgbench;
# for the reads also the cost of a call on the server, with 50 calls sent
# in one pipeline (the round trip shared by the 50; every call still a
# transaction of its own, as the programs make them).
#
# Usage: bench/db/run.sh [--scale N] [--time SECONDS] [--clients C] [--db NAME] [CLUSTER_DIR]
#   --scale N   demo cities (1: about 40,000 houses; 50: about 2,000,000)
#   --time S    seconds per measurement (default 10)
#   --clients C pgbench clients (default 1: a single connection)
#   --db NAME   measure database NAME (default zel_bench_SCALE, made with
#               the demo municipality when missing)
#   CLUSTER_DIR cluster folder (default .run/bench-pg in the repository);
#               started when needed, left running.
# Prints the demo load time, calls per second and latency (average and
# p95) of each call, and for the reads "server": microseconds per call when
# pipelined (best of three runs of a third of the time each).
. "$(dirname "${BASH_SOURCE[0]}")/../common.sh"
scale=1; secs=10; clients=1; dir=$root/.run/bench-pg; db=
while [ $# -gt 0 ]; do
  case $1 in
    --scale) scale=$2; shift 2 ;;
    --time) secs=$2; shift 2 ;;
    --clients) clients=$2; shift 2 ;;
    --db) db=$2; shift 2 ;;
    *) dir=$1; shift ;;
  esac
done
PGBIN=/usr/lib/postgresql/15/bin
"$root/db/registry/ext/install.sh"   # the C formatter, when it can be installed
bench_cluster "$dir"
export PGUSER=$(id -un)
db=${db:-zel_bench_$scale}

if ! bench_has_db "$db"; then
  start=$(date +%s.%N)
  "$root/scripts/registry-db.sh" create "$db" --demo --scale "$scale"
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" -v k="$scale" 'BEGIN { printf "demo load (scale %s, schema + data + analyze): %.1f s\n", k, e - s }'
fi
"$PGBIN/psql" -X -Atc "SELECT 'houses: ' || count(*) FROM adr.elem WHERE id_level = 80" -d "$db"

tmp=$(mktemp -d); bench_at_exit 'rm -rf "$tmp"'
# Each pgbench connection activates the application role once, the way the
# programs do (sp_setapprole on its first transaction, remembered in a client
# variable); every transaction after that is the measured call alone.
activate='\if :active = 0
SELECT 1 AS active FROM zel.sp_setapprole(name1 => '"'"'WorkGroup'"'"', name2 => '"'"'Wq4tNo8Ld'"'"', encrypt => '"'"'none'"'"', fcreatecookie => true) \gset
\endif'
maxhouse=$("$PGBIN/psql" -X -Atc "SELECT max(id_elemadr) FROM adr.elem" -d "$db")
cities=$scale
# one element of each level (the first one)
eval "$("$PGBIN/psql" -X -At -F' ' -c "SELECT 'lv' || id_level || '=' || min(id_elemadr) FROM adr.elem GROUP BY id_level" -d "$db")"

script() {  # file, pipelined (0/1), pgbench script body
  { echo "\\set h random(1, $maxhouse)"; echo "\\set t random(1, $cities)"; echo "\\set s random(151, 1500)";
    echo "$activate"
    if [ "$2" = 1 ]; then
      echo '\startpipeline'; for _ in $(seq 50); do echo "$3"; done; echo '\endpipeline'
    else
      echo "$3"
    fi; } >"$1"
}

run() {  # name, pgbench script body, [pipelined too: 1]
  script "$tmp/$1.sql" 0 "$2"
  "$PGBIN/pgbench" -n -M prepared -r -c "$clients" -T "$secs" -D active=0 -f "$tmp/$1.sql" \
      -l --log-prefix="$tmp/$1" -d "$db" >"$tmp/$1.out" 2>&1 || { cat "$tmp/$1.out"; return 1; }
  tps=$(sed -n 's/^tps = \([0-9.]*\).*/\1/p' "$tmp/$1.out" | head -1)
  # per-transaction latencies (microseconds) of the measured script
  p95=$(cat "$tmp/$1".* 2>/dev/null | awk '{print $3}' | sort -n | awk '{a[NR]=$1} END {if (NR) i = int(NR*0.95); if (i < 1) i = 1; printf "%.2f", a[i]/1000}')
  avg=$(awk '/^ *[0-9.]+ +[0-9]+ +SELECT/ && !/sp_setapprole/ {print $1}' "$tmp/$1.out" | tail -1)
  rm -f "$tmp/$1".[0-9]*
  server=""
  if [ "${3:-0}" = 1 ]; then
    script "$tmp/$1.p.sql" 1 "$2"
    best=0
    for _ in 1 2 3; do
      t=$("$PGBIN/pgbench" -n -M prepared -c 1 -T "$(( (secs + 2) / 3 ))" -D active=0 -f "$tmp/$1.p.sql" -d "$db" 2>&1 \
            | sed -n 's/^tps = \([0-9.]*\).*/\1/p' | head -1)
      best=$(awk -v a="$best" -v b="${t:-0}" 'BEGIN { print (b > a) ? b : a }')
    done
    server=$(awk -v t="$best" 'BEGIN { if (t > 0) printf "   server %.1f us", 1e6 / (t * 50) }')
  fi
  printf '%-22s %9s calls/s   call avg %s ms   transaction p95 %s ms%s\n' "$1" "$tps" "$avg" "$p95" "$server"
}

run SELECT_1 'SELECT 1;' 1
run adrGetElemAdr 'SELECT * FROM zel.adrGetElemAdr(id_elemadr => :h);' 1
run adrGetElemAdr_codes "SELECT * FROM zel.adrGetElemAdr(id_elemadr => 0, codeup => 'c643r34t001', codeadr => 's' || lpad(:s::text, 4, '0'));" 1
run adrGetAttribute 'SELECT * FROM zel.adrGetAttribute(id_attr => 126);' 1
run adrGetOrgan 'SELECT * FROM zel.adrGetOrgan(id_org => 1);' 1
run adrGetOnlyExtCountry "SELECT * FROM zel.adrGetOnlyExtCountry(id_elemadr => $lv10);" 1
run adrGetOnlyExtCity "SELECT * FROM zel.adrGetOnlyExtCity(id_elemadr => $lv40);" 1
run adrGetOnlyExtRajon "SELECT * FROM zel.adrGetOnlyExtRajon(id_elemadr => $lv50);" 1
run adrGetOnlyExtSettlement "SELECT * FROM zel.adrGetOnlyExtSettlement(id_elemadr => $lv60);" 1
run adrGetOnlyExtStreet "SELECT * FROM zel.adrGetOnlyExtStreet(id_elemadr => $lv70);" 1
run adrGetOnlyExtHome 'SELECT * FROM zel.adrGetOnlyExtHome(id_elemadr => :h);' 1
run adrGetServiceChar 'SELECT * FROM zel.adrGetServiceChar();' 1
run adrCheckLevelAdr "SELECT * FROM zel.adrCheckLevelAdr(codeup => 'c643r34t' || lpad(:t::text, 3, '0'));" 1
# a house with flat 12, its flat attribute from the external string, the
# registry service's template with the flat (the benchmark of the service)
run adrGetFastAddress2 "SELECT * FROM zel.adrGetFastAddress2(a_ident => (SELECT codeup || codeadr || 'i004' FROM adr.elem WHERE id_elemadr = :h), tipshow => 1, fmtstring => '%zip%ci2%se2%st2%ho2', charsepar => ', ');"
# the address the registry service's benchmark reads: a house with flat 12,
# the flat's attribute in the external string, the template with the flat
run adrGetFastAddress2_flat "SELECT * FROM zel.adrGetFastAddress2(a_ident => 'c643r34t001d02s0001h0000029f00012i004', tipshow => 1, adrout => '/f166;', fmtstring => '%zip%ci2%se2%st2%ho2%rm2', charsepar => ', ');" 1
run streets_of_city "SELECT count(*) FROM zel.adrViewStreet(codeup => 'c643r34t' || lpad(:t::text, 3, '0'), dateaward => now()::timestamp);"
run houses_of_street "SELECT count(*) FROM zel.adrViewHome(codeup => 'c643r34t' || lpad(:t::text, 3, '0') || 's' || lpad(:s::text, 4, '0'), dateaward => now()::timestamp);"
run free_text_search "SELECT count(*) FROM zel.adrFindAddressByString(adrstr => 'ленина 5');"
