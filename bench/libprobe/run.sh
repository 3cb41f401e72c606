#!/usr/bin/env bash
# Speed of libprobe's address-column filling: a client table of 100,000 rows
# holding 20,000 distinct house identifiers of the demo registry (with an
# index on the identifier column, as a client table has), three mapping rows.
# Target: under 60 seconds.
#
# Usage: bench/libprobe/run.sh [--rows N] [--distinct D] [CLUSTER_DIR]
#   CLUSTER_DIR cluster folder (default .run/bench-pg in the repository);
#               started when needed, left running.
# Needs the build (build/bin/bench_libprobe_fill, libZelLib.so, zelreg).
. "$(dirname "${BASH_SOURCE[0]}")/../common.sh"
rows=100000; distinct=20000; dir=$root/.run/bench-pg
while [ $# -gt 0 ]; do
  case $1 in
    --rows) rows=$2; shift 2 ;;
    --distinct) distinct=$2; shift 2 ;;
    *) dir=$1; shift ;;
  esac
done
[[ $rows =~ ^[0-9]+$ && $distinct =~ ^[0-9]+$ ]] || { echo "--rows and --distinct take numbers" >&2; exit 2; }
PSQL=/usr/lib/postgresql/15/bin/psql
bench_build bench_libprobe_fill ZelLib zelreg
bench_cluster "$dir"
export PGUSER=$(id -un)
registry=zel_demo
client=zel_bench_client

if ! bench_has_db "$registry"; then
  "$root/scripts/registry-db.sh" create "$registry" --demo
fi
houses=$("$PSQL" -X -Atc "SELECT count(*) FROM adr.elem WHERE id_level = 80 AND date_likv IS NULL" -d "$registry")
[ "$houses" -ge "$distinct" ] || { echo "the demo registry has only $houses houses" >&2; exit 1; }

"$PSQL" -X -q -c "DROP DATABASE IF EXISTS $client" -d postgres
"$PSQL" -X -q -c "CREATE DATABASE $client" -d postgres
"$PSQL" -X -q -v ON_ERROR_STOP=1 -d "$client" \
  -c "CREATE TABLE ids (k serial, id text)" \
  -c "CREATE TABLE clients (n serial PRIMARY KEY, adr_id varchar(40), a varchar(250), b varchar(250), c varchar(250))"
"$PSQL" -X -Atc "SELECT codeup || codeadr || 'i004' FROM adr.elem WHERE id_level = 80 AND date_likv IS NULL
                 ORDER BY md5(id_elemadr::text) LIMIT $distinct" -d "$registry" |
  "$PSQL" -X -q -d "$client" -c "COPY ids (id) FROM STDIN"
"$PSQL" -X -q -v ON_ERROR_STOP=1 -d "$client" \
  -c "INSERT INTO clients (adr_id) SELECT i.id FROM generate_series(0, $rows - 1) g JOIN ids i ON i.k = g % $distinct + 1" \
  -c "CREATE INDEX ON clients (adr_id)" -c "ANALYZE clients"

bench_private libZelLib.so
# The client login's password comes from the client-login settings, as in the programs.
"$build/bin/bench_libprobe_fill" \
  --registry "Data Source=$PGHOST;Port=$PGPORT;Initial Catalog=$registry;User ID=${ZEL_CLIENT_LOGIN:-zelClient}" \
  --client "Data Source=$PGHOST;Port=$PGPORT;Initial Catalog=$client;Integrated Security=SSPI"
