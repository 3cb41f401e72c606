#!/usr/bin/env bash
# Workbook filler benchmark: the street list template filled with 10,000
# and with 40,000 lines, each count run several times in its own process;
# prints the times, the peak memory and the ratio of the medians.
#
# Usage: bench/workbook/run.sh [--runs N]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
runs=3
[ "${1:-}" = "--runs" ] && runs=$2
bench=$root/build/bin/workbook_bench
template=$root/build/bin/ListStr2.xlsx
declare -A medians
for lines in 10000 40000; do
  times=()
  for _ in $(seq "$runs"); do
    out=$("$bench" "$template" "$lines")
    echo "$out"
    times+=("$(sed 's/.*seconds=\([0-9.]*\).*/\1/' <<<"$out")")
  done
  medians[$lines]=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
done
echo "median 10000: ${medians[10000]} s, median 40000: ${medians[40000]} s, ratio 1:$(echo "scale=2; ${medians[40000]} / ${medians[10000]}" | bc)"
