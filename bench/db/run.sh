#!/usr/bin/env bash
# Registry database benchmark: demo load time, single-object reads and picker
# lists, each one procedure call (one round trip) measured with pgbench.
#
# Usage: bench/db/run.sh [--scale N] [--time SECONDS] [--clients C] [CLUSTER_DIR]
#   --scale N   demo cities (1: about 40,000 houses; 50: about 2,000,000)
#   --time S    seconds per measurement (default 10)
#   --clients C pgbench clients (default 1: a single connection)
#   CLUSTER_DIR cluster folder (default .run/bench-pg in the repository);
#               started when needed, left running.
# Prints the demo load time, calls per second and latency (average and
# p95) of each call.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
scale=1; secs=10; clients=1; dir=$root/.run/bench-pg
while [ $# -gt 0 ]; do
  case $1 in
    --scale) scale=$2; shift 2 ;;
    --time) secs=$2; shift 2 ;;
    --clients) clients=$2; shift 2 ;;
    *) dir=$1; shift ;;
  esac
done
PGBIN=/usr/lib/postgresql/15/bin
"$root/scripts/pg-cluster.sh" start "$dir"
eval "$("$root/scripts/pg-cluster.sh" env "$dir")"
export PGHOST PGPORT PGUSER=$(id -un)
db=zel_bench_$scale

if ! "$PGBIN/psql" -X -Atc "SELECT 1 FROM pg_database WHERE datname = '$db'" -d postgres | grep -q 1; then
  start=$(date +%s.%N)
  "$root/scripts/registry-db.sh" create "$db" --demo --scale "$scale"
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" -v k="$scale" 'BEGIN { printf "demo load (scale %s, schema + data + analyze): %.1f s\n", k, e - s }'
fi
"$PGBIN/psql" -X -Atc "SELECT 'houses: ' || count(*) FROM adr.elem WHERE id_level = 80" -d "$db"

tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
# Each pgbench connection activates the application role once, the way the
# programs do (sp_setapprole on its first transaction, remembered in a client
# variable); every transaction after that is the measured call alone.
activate='\if :active = 0
SELECT 1 AS active FROM zel.sp_setapprole(name1 => '"'"'WorkGroup'"'"', name2 => '"'"'Wq4tNo8Ld'"'"', encrypt => '"'"'none'"'"', fcreatecookie => true) \gset
\endif'
maxhouse=$("$PGBIN/psql" -X -Atc "SELECT max(id_elemadr) FROM adr.elem" -d "$db")
cities=$scale

run() {  # name, pgbench script body
  { echo "\\set h random(1, $maxhouse)"; echo "\\set t random(1, $cities)"; echo "\\set s random(151, 1500)";
    echo "$activate"; echo "$2"; } >"$tmp/$1.sql"
  "$PGBIN/pgbench" -n -M prepared -r -c "$clients" -T "$secs" -D active=0 -f "$tmp/$1.sql" \
      -l --log-prefix="$tmp/$1" -d "$db" >"$tmp/$1.out" 2>&1 || { cat "$tmp/$1.out"; return 1; }
  tps=$(sed -n 's/^tps = \([0-9.]*\).*/\1/p' "$tmp/$1.out" | head -1)
  # per-transaction latencies (microseconds) of the measured script
  p95=$(cat "$tmp/$1".* 2>/dev/null | awk '{print $3}' | sort -n | awk '{a[NR]=$1} END {if (NR) i = int(NR*0.95); if (i < 1) i = 1; printf "%.2f", a[i]/1000}')
  avg=$(awk '/^ *[0-9.]+ +[0-9]+ +SELECT/ && !/sp_setapprole/ {print $1}' "$tmp/$1.out" | tail -1)
  rm -f "$tmp/$1".[0-9]*
  printf '%-20s %9s calls/s   call avg %s ms   transaction p95 %s ms\n' "$1" "$tps" "$avg" "$p95"
}

run adrGetElemAdr 'SELECT * FROM zel.adrGetElemAdr(id_elemadr => :h);'
run adrGetAttribute 'SELECT * FROM zel.adrGetAttribute(id_attr => 126);'
run adrGetOnlyExtHome 'SELECT * FROM zel.adrGetOnlyExtHome(id_elemadr => :h);'
run adrCheckLevelAdr "SELECT * FROM zel.adrCheckLevelAdr(codeup => 'c643r34t' || lpad(:t::text, 3, '0'));"
run adrGetFastAddress2 "SELECT * FROM zel.adrGetFastAddress2(a_ident => (SELECT codeup || codeadr || 'i004' FROM adr.elem WHERE id_elemadr = :h), tipshow => 1, fmtstring => '%zip%ci2%se2%st2%ho2', charsepar => ', ');"
run streets_of_city "SELECT count(*) FROM zel.adrViewStreet(codeup => 'c643r34t' || lpad(:t::text, 3, '0'), dateaward => now()::timestamp);"
run houses_of_street "SELECT count(*) FROM zel.adrViewHome(codeup => 'c643r34t' || lpad(:t::text, 3, '0') || 's' || lpad(:s::text, 4, '0'), dateaward => now()::timestamp);"
run free_text_search "SELECT count(*) FROM zel.adrFindAddressByString(adrstr => 'ленина 5');"
