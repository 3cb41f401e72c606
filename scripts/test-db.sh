#!/usr/bin/env bash
# Registry database tests: starts a throw-away PostgreSQL cluster, builds and
# installs the C formatter when it can (db/registry/ext/install.sh), creates a
# registry with the test fixture, runs every SQL test (pgTAP) on a fresh copy
# of it and the session tests (client login, two clerks at once), checks the
# accuracy of the free-text search on the demo municipality, stops the
# cluster and exits non-zero on any failure.
#
# The certificate database's tests (db/certificates/tests) run the same way
# on a certificate database linked to a copy of the registry fixture.
#
# Usage: scripts/test-db.sh [CLUSTER_DIR]
#   Without CLUSTER_DIR a temporary folder is used and removed afterwards.
#   ZEL_PGPORT picks the port; by default a free one is chosen.
#   ZEL_TEST_DB_ONLY=registry or =certificates runs that database's tests only.
# Works as root (the server then runs as "postgres") and as a normal user.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
tests=$root/db/registry/tests
PSQL=/usr/lib/postgresql/15/bin/psql
PY=/usr/bin/python3; [ -x "$PY" ] || PY=python3

if [ $# -ge 1 ]; then
  dir=$1; keep=1
else
  dir=$(mktemp -d /tmp/zel-test-db.XXXXXX); keep=0
fi
if [ -z "${ZEL_PGPORT:-}" ]; then
  ZEL_PGPORT=$("$PY" -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
fi
export ZEL_PGPORT ZEL_PGFAST=1

cleanup() {
  "$here/pg-cluster.sh" stop "$dir" >/dev/null 2>&1 || true
  if [ $keep = 0 ]; then rm -rf "$dir"; fi
}
trap cleanup EXIT

"$here/pg-cluster.sh" start "$dir" || { echo "test-db: the cluster did not start" >&2; exit 1; }
eval "$("$here/pg-cluster.sh" env "$dir")"
export PGHOST PGPORT PGUSER=$(id -un)
export PGOPTIONS="-c client_min_messages=warning"

q() { "$PSQL" -X -q -v ON_ERROR_STOP=1 "$@"; }

# the C formatter, when the server headers are there and we may install it
# (root in CI); the databases use the plpgsql formatter otherwise
"$root/db/registry/ext/install.sh" || { echo "test-db: the C formatter did not build" >&2; exit 1; }

echo "test-db: creating the registry (port $PGPORT)"
"$here/registry-db.sh" create zel_test_tmpl --replace >/dev/null || { echo "test-db: schema load failed" >&2; exit 1; }
q -d zel_test_tmpl -f "$tests/fixture.sql" >/dev/null || { echo "test-db: fixture load failed" >&2; exit 1; }
q -d zel_test_tmpl -c "CREATE SCHEMA tap; CREATE EXTENSION pgtap SCHEMA tap" >/dev/null || exit 1

passed=0; failed=0
report() {  # name, output file, exit status
  local name=$1 out=$2 rc=$3
  local ok nok plan
  ok=$(grep -c '^ok ' "$out" || true)
  nok=$(grep -c '^not ok ' "$out" || true)
  plan=$(sed -n 's/^1\.\.\([0-9]*\)$/\1/p' "$out" | head -1)
  if [ "$rc" -ne 0 ] || [ "$nok" -ne 0 ] || [ -z "$plan" ] || [ "$plan" -ne "$ok" ] || grep -q 'ERROR' "$out"; then
    echo "FAIL $name ($ok ok, $nok not ok, plan ${plan:-none}, exit $rc)"
    grep -v '^ok ' "$out" | sed 's/^/    /' | head -40
    if [ "$nok" -gt 0 ]; then failed=$((failed + nok)); else failed=$((failed + 1)); fi
    passed=$((passed + ok))
  else
    echo "ok   $name ($ok tests)"
    passed=$((passed + ok))
  fi
}

shopt -s nullglob
n=0
for t in "$tests"/t[0-9]*.sql; do
  [ "${ZEL_TEST_DB_ONLY:-}" = certificates ] && continue
  n=$((n + 1))
  db=zel_test_$n
  "$here/registry-db.sh" copy zel_test_tmpl "$db" >/dev/null || { echo "test-db: copy failed" >&2; exit 1; }
  out=$(mktemp)
  PGOPTIONS="$PGOPTIONS -c search_path=tap,public" "$PSQL" -X -q -At -v ON_ERROR_STOP=1 -d "$db" -f "$t" >"$out" 2>&1
  report "$(basename "$t")" "$out" $?
  rm -f "$out"
  "$here/registry-db.sh" drop "$db" >/dev/null
done

for t in "$tests"/s[0-9]*.sh; do
  [ "${ZEL_TEST_DB_ONLY:-}" = certificates ] && continue
  n=$((n + 1))
  db=zel_test_$n
  "$here/registry-db.sh" copy zel_test_tmpl "$db" >/dev/null || exit 1
  out=$(mktemp)
  ZEL_TEST_DB=$db bash "$t" >"$out" 2>&1
  report "$(basename "$t")" "$out" $?
  rm -f "$out"
  "$here/registry-db.sh" drop "$db" >/dev/null
done

# The certificate database, linked to a copy of the registry fixture.
cert_tests=$root/db/certificates/tests
if [ "${ZEL_TEST_DB_ONLY:-}" = registry ]; then
  :
elif "$here/registry-db.sh" copy zel_test_tmpl zel_cert_registry >/dev/null \
   && "$here/cert-db.sh" create zel_cert_tmpl --replace --registry zel_cert_registry >/dev/null \
   && q -d zel_cert_tmpl -f "$cert_tests/fixture.sql" >/dev/null \
   && q -d zel_cert_tmpl -c "CREATE SCHEMA tap; CREATE EXTENSION pgtap SCHEMA tap" >/dev/null; then
  for t in "$cert_tests"/t[0-9]*.sql "$cert_tests"/s[0-9]*.sh; do
    n=$((n + 1))
    db=zel_test_$n
    "$here/cert-db.sh" copy zel_cert_tmpl "$db" >/dev/null || exit 1
    out=$(mktemp)
    case $t in
      *.sql) PGOPTIONS="$PGOPTIONS -c search_path=tap,public" "$PSQL" -X -q -At -v ON_ERROR_STOP=1 -d "$db" -f "$t" >"$out" 2>&1 ;;
      *.sh) ZEL_TEST_DB=$db bash "$t" >"$out" 2>&1 ;;
    esac
    report "certificates/$(basename "$t")" "$out" $?
    rm -f "$out"
    "$here/cert-db.sh" drop "$db" >/dev/null
  done
else
  echo "FAIL certificate database (schema, link or fixture load failed)"; failed=$((failed + 1))
fi

# Search accuracy on the demo municipality: the committed query set was made
# from it (db/registry/tests/search/make_queries.py); latency is not judged
# here (bench/search/run.sh measures it).
n=$((n + 1))
if [ "${ZEL_TEST_DB_ONLY:-}" = certificates ]; then
  :
elif "$here/registry-db.sh" create zel_test_demo --replace --demo >/dev/null; then
  out=$(mktemp)
  "$tests/search/measure.sh" --no-ilike --tap --min-top1 0.95 --min-top5 0.99 zel_test_demo >"$out" 2>&1
  report "search accuracy on the demo registry" "$out" $?
  sed -n '1p' "$out" | sed 's/^/     /'
  rm -f "$out"
  "$here/registry-db.sh" drop zel_test_demo >/dev/null
else
  echo "FAIL search accuracy on the demo registry (demo load failed)"; failed=$((failed + 1))
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
