#!/usr/bin/env bash
# The throw-away cluster of the test programs.
#
# Usage: scripts/test-cluster.sh start|stop DIR
#   start  starts the cluster in DIR (fast, no fsync) and creates the template
#          databases the tests copy: zel_registry_fixture (schema, procedures
#          and the small test fixture) and zel_registry_empty (schema only),
#          and zel_cert_fixture (the certificate database with its test
#          fixture, linked to zel_cert_registry, a copy of the registry
#          fixture that no test copies, so the link's sessions never hold
#          a template).
#   stop   stops it.
# The port comes from ZEL_PGPORT.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
[ $# -eq 2 ] || { echo "usage: $0 start|stop DIR" >&2; exit 2; }
cmd=$1
dir=$2

case "$cmd" in
  start)
    # Socket only: the port number cannot clash with other clusters on the machine.
    export ZEL_PGFAST=1 ZEL_PGLISTEN=
    "$here/pg-cluster.sh" start "$dir"
    eval "$("$here/pg-cluster.sh" env "$dir")"
    export PGHOST PGPORT
    "$here/registry-db.sh" create zel_registry_empty --replace >/dev/null
    "$here/registry-db.sh" create zel_registry_fixture --replace >/dev/null
    /usr/lib/postgresql/15/bin/psql -X -q -v ON_ERROR_STOP=1 -d zel_registry_fixture \
      -f "$root/db/registry/tests/fixture.sql" >/dev/null
    "$here/registry-db.sh" copy zel_registry_fixture zel_cert_registry >/dev/null
    "$here/cert-db.sh" create zel_cert_fixture --replace --registry zel_cert_registry >/dev/null
    /usr/lib/postgresql/15/bin/psql -X -q -v ON_ERROR_STOP=1 -d zel_cert_fixture \
      -f "$root/db/certificates/tests/fixture.sql" >/dev/null
    echo "test cluster ready: PGHOST=$PGHOST PGPORT=$PGPORT"
    ;;
  stop)
    "$here/pg-cluster.sh" stop "$dir"
    ;;
  *) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
