#!/usr/bin/env bash
# Builds the fuzz targets of the address model with clang and runs each for a
# bounded time. Exits non-zero on a finding; the input is kept in the build
# folder as <target>-crash-..., the run's output in <target>.log.
#
#   zellib/model/fuzz/run.sh [seconds per target, default 20]
#
# ZEL_FUZZ_BUILD_DIR names the build folder (default build/fuzz-model).
set -euo pipefail

seconds=${1:-20}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=${ZEL_FUZZ_BUILD_DIR:-$root/build/fuzz-model}

mkdir -p "$build"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPython3_EXECUTABLE=/usr/bin/python3 > "$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j 2

for target in adrid_fuzz adrout_fuzz format_fuzz; do
  corpus=$build/corpus/$target
  mkdir -p "$corpus"
  log=$build/$target.log
  if ! "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -dict="$here/$target.dict" -artifact_prefix="$build/$target-" "$corpus" > "$log" 2>&1; then
    grep -v -E "^#[0-9]+" "$log" | tail -n 60
    echo "fuzz: $target found a fault (log: $log)"
    exit 1
  fi
  echo "$target: $(grep -m1 -E '^Done [0-9]+ runs' "$log")"
done
echo "fuzz: no findings"
