#!/usr/bin/env bash
# Report engine figures: a 1,000-row and a 10,000-row register list to PDF and
# a certificate page with its picture, each run RUNS times (default 3) in a
# process of its own. Targets: 1,000 rows <= 3 s; 10,000 rows <= 20 s and
# <= 300 MB; the certificate <= 1 s.
. "$(dirname "${BASH_SOURCE[0]}")/../common.sh"
runs="${RUNS:-3}"
bench_build bench_report
for i in $(seq "$runs"); do
  "$build/bin/bench_report" list 1000
  "$build/bin/bench_report" list 10000
  "$build/bin/bench_report" certificate
done
