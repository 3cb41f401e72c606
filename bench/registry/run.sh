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
. "$(dirname "${BASH_SOURCE[0]}")/../common.sh"
secs=5; dir=$root/.run/bench-pg
while [ $# -gt 0 ]; do
  case $1 in
    --seconds) secs=$2; shift 2 ;;
    *) dir=$1; shift ;;
  esac
done
"$root/db/registry/ext/install.sh"   # the C formatter, when it can be installed
bench_build registry_bench ZelLib
bench_cluster "$dir"
if ! bench_has_db zel_demo; then
  "$root/scripts/registry-db.sh" --dir "$dir" create zel_demo --demo
fi
bench=$build/bin/registry_bench

echo "== client and server as scheduled"
"$bench" --db zel_demo --seconds "$secs"

# Server processes inherit the postmaster's cores: the bench's own
# connection is made after the postmaster is moved, and the postmaster gets
# its cores back afterwards.
postmaster=$(head -1 "$dir/data/postmaster.pid")
cores=$(taskset -p -c "$postmaster" | sed 's/.*: //')
bench_at_exit 'taskset -p -c "$cores" "$postmaster" >/dev/null'
core=$(( $(nproc) - 1 ))
taskset -p -c "$core" "$postmaster" >/dev/null
echo "== client and server on one core"
taskset -c "$core" "$bench" --db zel_demo --seconds "$secs"
