#!/usr/bin/env bash
# Workbook benchmarks.
#
# Usage: bench/workbook/run.sh [--runs N] [--lists]
#   without --lists: the street list template filled with 10,000 and with
#     40,000 lines, each count run N times (default 3) in its own process;
#     prints the times, the peak memory and the ratio of the medians.
#   --lists: the browser's street list with house numbers and its house list
#     for a city of the scale-50 demo registry (about 1,500 streets and
#     40,000 houses), N times each, on the cluster in CLUSTER_DIR (default
#     .run/bench-pg, shared with the other benchmarks; started when needed,
#     left running). The registry ZEL_BENCH_DB (default zel_demo50) is made
#     with --scale 50 when missing; ZEL_BENCH_CITY, default c643r34t049.
#
# Usage: bench/workbook/run.sh [--runs N] [--lists [CLUSTER_DIR]]
. "$(dirname "${BASH_SOURCE[0]}")/../common.sh"
bin=$build/bin
runs=3
lists=0
dir=$root/.run/bench-pg
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --lists) lists=1; shift ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) dir=$1; shift ;;
  esac
done

if [ "$lists" = 1 ]; then
  bench_build lists_bench ZelLib zelreg
  bench_cluster "$dir"
  export PGUSER=$(id -un)
  db=${ZEL_BENCH_DB:-zel_demo50}
  if ! bench_has_db "$db"; then
    "$root/scripts/registry-db.sh" create "$db" --demo --scale 50
  fi
  bench_private libZelLib.so
  for list in streets houses; do
    for _ in $(seq "$runs"); do
      "$bin/lists_bench" --db "$db" --city "${ZEL_BENCH_CITY:-c643r34t049}" --list "$list"
    done
  done
  exit 0
fi

bench_build workbook_bench
declare -A medians
for lines in 10000 40000; do
  times=()
  for _ in $(seq "$runs"); do
    out=$("$bin/workbook_bench" "$bin/ListStr2.xlsx" "$lines")
    echo "$out"
    times+=("$(sed 's/.*seconds=\([0-9.]*\).*/\1/' <<<"$out")")
  done
  medians[$lines]=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
done
echo "median 10000: ${medians[10000]} s, median 40000: ${medians[40000]} s, ratio 1:$(echo "scale=2; ${medians[40000]} / ${medians[10000]}" | bc)"
