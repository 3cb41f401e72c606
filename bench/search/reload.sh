#!/usr/bin/env bash
# Reloads the free-text search (db/registry/35_search.sql) into an existing
# registry database and rebuilds its search rows, leaving the registry's
# data as it is: for measuring a changed search on a large registry without
# loading it again.
#
# Usage: bench/search/reload.sh DB     (PGHOST/PGPORT as for psql; a superuser)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
sqldir=$(cd "$here/../../db/registry" && pwd)
PSQL=${ZEL_PSQL:-/usr/lib/postgresql/15/bin/psql}
[ $# -eq 1 ] || { echo "usage: $0 DB" >&2; exit 2; }
# every function the search file defines, dropped with what depends on it
# (its triggers); then its tables and type
drops=$(sed -n 's/^CREATE FUNCTION \([a-zA-Z_.]*\)(.*/DROP FUNCTION IF EXISTS \1 CASCADE;/p' "$sqldir/35_search.sql")
{
  echo "SET client_min_messages = warning;"
  echo "BEGIN;"
  echo "$drops"
  echo "DROP TABLE IF EXISTS adr.search_word, adr.search_elem, adr.search_attr_pop, adr.search_attr_form CASCADE;"
  echo "DROP TYPE IF EXISTS adr.search_query CASCADE;"
  echo "DROP INDEX IF EXISTS adr.elem_house_num;"
  echo "\\i $sqldir/35_search.sql"
  echo "\\i $sqldir/90_grants.sql"
  echo "SELECT adr.search_rebuild();"
  echo "COMMIT;"
  echo "ANALYZE adr.search_word; ANALYZE adr.search_elem; ANALYZE adr.search_attr_pop; ANALYZE adr.elem;"
} | "$PSQL" -X -q -v ON_ERROR_STOP=1 -d "$1" >/dev/null
