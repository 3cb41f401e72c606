#!/usr/bin/env bash
# Registry service benchmark: full and fast GetAddress of one address, and
# full GetAddress of house after house, on one connection to the demo
# registry, measured twice. First as the machine schedules the
# program and its server process (on different cores, each answer wakes the
# other side there); then with both on one core, where the same calls need
# no wake-up across cores: the difference is what a round trip costs this
# machine, not what the program and the procedures do.
#
# Usage: bench/registry/run.sh [--seconds S] [CLUSTER_DIR]
#   --seconds S  seconds per measurement (default 5)
#   CLUSTER_DIR  cluster folder (default .run/bench-pg in the repository);
#                started when needed, left running. The demo registry
#                zel_demo is made in it when missing.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
secs=5; dir=$root/.run/bench-pg
while [ $# -gt 0 ]; do
  case $1 in
    --seconds) secs=$2; shift 2 ;;
    *) dir=$1; shift ;;
  esac
done
"$root/db/registry/ext/install.sh"   # the C formatter, when it can be installed
"$root/scripts/pg-cluster.sh" start "$dir"
eval "$("$root/scripts/pg-cluster.sh" env "$dir")"
if ! psql -X -Atc "SELECT 1 FROM pg_database WHERE datname = 'zel_demo'" -d postgres | grep -q 1; then
  "$root/scripts/registry-db.sh" --dir "$dir" create zel_demo --demo
fi
bench=$root/build/bin/registry_bench

echo "== client and server as scheduled"
"$bench" --db zel_demo --seconds "$secs"

# Server processes inherit the postmaster's cores: the bench's own
# connection is made after the postmaster is moved, and the postmaster gets
# its cores back afterwards.
postmaster=$(head -1 "$dir/data/postmaster.pid")
cores=$(taskset -p -c "$postmaster" | sed 's/.*: //')
trap 'taskset -p -c "$cores" "$postmaster" >/dev/null' EXIT
core=$(( $(nproc) - 1 ))
taskset -p -c "$core" "$postmaster" >/dev/null
echo "== client and server on one core"
taskset -c "$core" "$bench" --db zel_demo --seconds "$secs"
