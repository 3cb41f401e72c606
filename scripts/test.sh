#!/usr/bin/env bash
# Runs every test: builds, runs the test programs (the database tests get a
# throw-away PostgreSQL cluster of their own), then short fuzz runs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZEL_BUILD_DIR:-$root/build}"
export ZEL_BUILD_DIR="$build"

"$root/scripts/build.sh"

cd "$build"
ctest --output-on-failure -j "${ZEL_JOBS:-$(nproc)}"

# Short bounded fuzz runs of the address model (longer runs: the same script with more seconds).
ZEL_FUZZ_BUILD_DIR="$build/fuzz-model" "$root/zellib/model/fuzz/run.sh" "${ZEL_FUZZ_SECONDS:-15}"
