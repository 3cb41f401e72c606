#!/usr/bin/env bash
# Runs every test: builds, starts a throw-away PostgreSQL cluster for the
# database tests, runs the test programs, the database tests and short fuzz runs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZEL_BUILD_DIR:-$root/build}"
export ZEL_BUILD_DIR="$build"

"$root/scripts/build.sh"

cd "$build"
ctest --output-on-failure -j "${ZEL_JOBS:-$(nproc)}"
