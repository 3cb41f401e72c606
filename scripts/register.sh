#!/usr/bin/env bash
# Registers the built class libraries for the current user and makes the
# Python module importable by the user's python3.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZEL_BUILD_DIR:-$root/build}"

"$build/bin/zelreg" register "$build/bin/libZelLib.so" "$build/bin/libZelForm3.so"
site="$(/usr/bin/python3 -m site --user-site)"
mkdir -p "$site"
echo "$build/python" > "$site/zel.pth"
