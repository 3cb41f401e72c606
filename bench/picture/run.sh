#!/usr/bin/env bash
# Scheme picture figures: an 8000x8000 JPEG loaded for the 446x446 box, RUNS
# times (default 5), each in a process of its own. Target: <= 1.5 s and
# <= 150 MB peak memory.
. "$(dirname "${BASH_SOURCE[0]}")/../common.sh"
runs="${RUNS:-5}"
bench_build bench_picture
bench_private
"$build/bin/bench_picture" make "$work/photo.jpg" 8000
for i in $(seq "$runs"); do
  "$build/bin/bench_picture" load "$work/photo.jpg"
done
