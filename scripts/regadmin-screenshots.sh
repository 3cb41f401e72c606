#!/usr/bin/env bash
# Pictures of the administrator's launcher in its states (short and with its
# groups, Windows identification and a login, connected, flat and 3-D look),
# connected to the demo registry under a virtual X server.
#
# Usage: scripts/regadmin-screenshots.sh [OUT_DIR]
#   OUT_DIR  where the PNG files go (default: BUILD/regadmin-screenshots)
#
# Builds what it needs, starts a private PostgreSQL cluster in a temporary
# folder with the demo municipality, registers the libraries in a
# registration file of its own, keeps the program's settings in the temporary
# folder, and removes it all again. Environment: ZEL_BUILD_DIR (default
# build), ZEL_PGPORT (default 55497).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZEL_BUILD_DIR:-$root/build}"
out="$(realpath -m "${1:-$build/regadmin-screenshots}")"
export ZEL_PGPORT="${ZEL_PGPORT:-55497}"
export ZEL_PGLISTEN=""  # the socket only

cmake --build "$build" --target regadmin_screenshots ZelLib ZelForm3 zelreg -- -j2

work="$(mktemp -d)"
cleanup() {
  "$root/scripts/pg-cluster.sh" stop "$work/pg" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"  # the server may run as another user (root starts it as postgres)

"$root/scripts/pg-cluster.sh" start "$work/pg"
"$root/scripts/registry-db.sh" --dir "$work/pg" create zel_demo --demo

export ZEL_CLASS_REGISTRY="$work/classes.reg"
"$build/bin/zelreg" register "$build/bin/libZelLib.so" "$build/bin/libZelForm3.so" >/dev/null
export XDG_CONFIG_HOME="$work/config" ZEL_LOG_DIR="$work"
# "(local)" is the cluster's socket; Windows identification is the OS user.
export ZEL_PGHOST="$work/pg/socket"
export ZEL_SHOT_SERVER="(local),$ZEL_PGPORT" ZEL_SHOT_DATABASE=zel_demo

rm -f "$out"/*.png
xvfb-run -a -s "-screen 0 1024x768x24" "$build/bin/regadmin_screenshots" "$out"
echo "Screenshots in $out"
