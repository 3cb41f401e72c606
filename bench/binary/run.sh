#!/usr/bin/env bash
# Binary values: a 20 MB scan stored through a stored-procedure component and
# read back through one, RUNS times (default 5), each in a process of its
# own, as bytes and, for comparison, as the hexadecimal text binary values
# travelled as before. Prints the resident memory each step added at its peak.
# Target: the bytes held about once on the way out and at most three times on
# the way back (the client library's input, its result, the value), never as
# text twice their size.
#
# Usage: bench/binary/run.sh [--mb N] [CLUSTER_DIR]
#   CLUSTER_DIR  cluster folder (default .run/bench-pg in the repository);
#                started when needed, left running.
. "$(dirname "${BASH_SOURCE[0]}")/../common.sh"
runs="${RUNS:-5}"; mb=20; dir=$root/.run/bench-pg
while [ $# -gt 0 ]; do
  case $1 in
    --mb) mb=$2; shift 2 ;;
    *) dir=$1; shift ;;
  esac
done
bench_build binary_bench
bench_cluster "$dir"
bench_has_db zel_binary_bench || psql -X -qc "CREATE DATABASE zel_binary_bench" -d postgres
for way in "" --hex; do
  for i in $(seq "$runs"); do
    "$build/bin/binary_bench" --db zel_binary_bench --mb "$mb" $way
  done
done
